// The page in headless chromium (and Firefox, when installed): frame hashes against the desktop
// program, a dropped song, a refused microphone, a screenshot; with --bench, the speed of the
// 8-bit picture and of the 3D view at 640x480.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, native, ...flags] = process.argv.slice(2);
const bench = flags.includes('--bench');
const hashes = !flags.includes('--no-hashes'); // --no-hashes: only the page's own checks
const dataDir = process.env.LUMI_DATA_DIR;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
const kFrames = 3000;
const kSongFrames = 600;
const kSeed = 7;
let failures = 0;

function check(ok, what, detail = '') {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failures += 1;
}

// A WAV file of 16-bit stereo at 44100 Hz: `level` 0 is silence, else a tone that swells and
// changes pitch, loud enough to be heard as music.
function makeWav(seconds, level) {
  const frames = Math.round(44100 * seconds);
  const bytes = Buffer.alloc(44 + frames * 4);
  bytes.write('RIFF', 0); bytes.writeUInt32LE(36 + frames * 4, 4); bytes.write('WAVE', 8);
  bytes.write('fmt ', 12); bytes.writeUInt32LE(16, 16); bytes.writeUInt16LE(1, 20); bytes.writeUInt16LE(2, 22);
  bytes.writeUInt32LE(44100, 24); bytes.writeUInt32LE(44100 * 4, 28); bytes.writeUInt16LE(4, 32); bytes.writeUInt16LE(16, 34);
  bytes.write('data', 36); bytes.writeUInt32LE(frames * 4, 40);
  for (let i = 0; i < frames; ++i) {
    const t = i / 44100;
    const swell = 0.5 + 0.5 * Math.sin(2 * Math.PI * 1.3 * t);
    const left = level * swell * Math.sin(2 * Math.PI * (110 + 60 * Math.sin(t)) * t);
    const right = level * (1 - swell) * Math.sin(2 * Math.PI * 330 * t + Math.sin(7 * t));
    bytes.writeInt16LE(Math.round(left * 32767), 44 + i * 4);
    bytes.writeInt16LE(Math.round(right * 32767), 46 + i * 4);
  }
  return bytes;
}

const fixtures = { '/fixtures/song.wav': makeWav(12, 0.9), '/fixtures/silence.wav': makeWav(12, 0) };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.wav': 'audio/wav', '.png': 'image/png' };

// The static server: the site folder (nothing outside it) and the fixtures.
function serve() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let body = fixtures[name];
    if (!body) {
      const file = path.join(site, path.normalize(name === '/' ? '/index.html' : name));
      if (file.startsWith(site + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) body = fs.readFileSync(file);
    }
    if (!body) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function nativeHashes(args) {
  const out = execFileSync(native, ['--headless', '--frames', String(args.frames), '--seed', String(kSeed),
    '--data-dir', dataDir, '--print-frame-hashes', ...args.extra], { maxBuffer: 64 << 20 }).toString();
  return out.split('\n').filter((l) => l.startsWith('frame '));
}

async function pageHashes(browser, base, query) {
  const page = await browser.newPage();
  await page.goto(base + '/index.html?' + query);
  await page.waitForFunction('window.lumiHashesDone === true', { timeout: 300000 });
  const lines = await page.evaluate('Page.hashLines');
  await page.close();
  return lines;
}

function compareHashes(what, web, desktop) {
  const first = web.findIndex((line, i) => line !== desktop[i]);
  check(web.length === desktop.length && first < 0, what + ': the page\'s frame hashes equal the desktop\'s',
    first >= 0 ? 'first differs at ' + web[first] + ' against ' + desktop[first] : web.length + ' frames');
}

// The canvas's pixels, kept in the page for the next call: the share of them that changed since.
const changedShare = `(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const before = window.lumiLastPicture;
  window.lumiLastPicture = d;
  if (!before || before.length !== d.length) return 0;
  let changed = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] !== before[i] || d[i + 1] !== before[i + 1] || d[i + 2] !== before[i + 2]) ++changed;
  return changed / (d.length / 4);
})()`;

// Drops the song on the page; when the browser wants a click before sound, the page asks for
// Start, and it is clicked.
async function dropSong(page, url, name) {
  const runs = await page.evaluate('Page.runs');
  await page.evaluate(async (url, name) => {
    const bytes = await (await fetch(url)).arrayBuffer();
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name, { type: 'audio/wav' }));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, url, name);
  await page.waitForFunction((runs) => (Page.running && Page.runs > runs) ||
    /Press Start to play/.test(document.getElementById('message').textContent), { timeout: 20000 }, runs);
  if (!(await page.evaluate('Page.running'))) await page.click('#start');
  await page.waitForFunction((runs) => Page.running && Page.runs > runs, { timeout: 20000 }, runs);
}

// How much of the picture changes from one fifth of a second to the next: the median over two
// seconds, once the run played for a second and a half (silence has faded the picture by then).
async function changeOverTwoSeconds(page) {
  await new Promise((r) => setTimeout(r, 1500));
  const shares = [];
  await page.evaluate(changedShare);
  for (let i = 0; i < 10; ++i) { await new Promise((r) => setTimeout(r, 200)); shares.push(await page.evaluate(changedShare)); }
  shares.sort((a, b) => a - b);
  return shares[5];
}

async function testDroppedSong(browser, base, name) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 860 });
  await page.goto(base + '/index.html?seed=' + kSeed);
  await page.waitForFunction('Page.ready');
  await page.evaluate(() => { document.getElementById('use3d').checked = false; });
  await dropSong(page, '/fixtures/silence.wav', 'silence.wav');
  const quiet = await changeOverTwoSeconds(page);
  await dropSong(page, '/fixtures/song.wav', 'song.wav');
  const loud = await changeOverTwoSeconds(page);
  const fed = await page.evaluate('Module.lumi.sound.songFed');
  check(fed > 44100, name + ': a dropped song is decoded and played into the run', fed + ' sample frames fed');
  check(loud > 0.002 && loud > 4 * quiet, name + ': the picture reacts to the dropped song',
    (100 * loud).toFixed(2) + '% of the picture changes in a fifth of a second with the song, ' +
    (100 * quiet).toFixed(2) + '% with silence');
  return page;
}

// The page's sound converter: samples as the desktop turns 16-bit ones into 8-bit ones, and a
// stream cut into blocks anywhere converts as the whole does.
async function testConverter(browser, base) {
  const page = await browser.newPage();
  await page.goto(base + '/index.html');
  await page.waitForFunction('Page.ready');
  const result = await page.evaluate(() => {
    const { Converter } = Module.lumi;
    const samples = [0, 1, -1, 0.5, -0.5, 1 / 256, -1 / 256, 1.5, -1.5];
    const same = new Converter(44100, 44100, 2);
    const bytes = Array.from(same.convert(Float32Array.from([...samples, 0]), Float32Array.from([...samples, 0])));
    const signal = Float32Array.from({ length: 4800 }, (_, i) => Math.sin(i * 0.01) * 0.8);
    const cases = [];
    for (const [from, to, channels] of [[48000, 44100, 2], [44100, 22050, 1], [32000, 44100, 2]]) {
      const whole = Array.from(new Converter(from, to, channels).convert(signal, signal));
      const pieces = new Converter(from, to, channels);
      const parts = [];
      for (const size of [1, 7, 128, 1000, 3664]) {
        const start = parts.reduce((n, p) => n + p.size, 0);
        parts.push({ size, bytes: Array.from(pieces.convert(signal.subarray(start, start + size), signal.subarray(start, start + size))) });
      }
      const joined = parts.flatMap((p) => p.bytes);
      cases.push({ from, to, channels, whole: whole.length, same: JSON.stringify(whole) === JSON.stringify(joined),
        expected: Math.floor((4800 - 1) * to / from) * channels });
    }
    return { bytes, cases };
  });
  // (s >> 8) + 128 of the 16-bit samples 0, 32767, -32767, 16384, -16384, 128, -128, clipped ones
  const expected = [128, 128, 255, 255, 0, 0, 192, 192, 64, 64, 128, 128, 127, 127, 255, 255, 0, 0];
  check(JSON.stringify(result.bytes) === JSON.stringify(expected), 'the page turns samples into bytes as the desktop does',
    JSON.stringify(result.bytes));
  for (const c of result.cases) {
    check(c.same && Math.abs(c.whole - c.expected) <= c.channels,
      'a stream converted ' + c.from + ' to ' + c.to + ' Hz, ' + c.channels + ' channel(s), in blocks as a whole',
      c.whole + ' bytes');
  }
  await page.close();
}

async function testRefusedMicrophone(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(base + '/index.html');
  await page.waitForFunction('Page.ready');
  const client = await page.createCDPSession();
  await client.send('Browser.setPermission', { permission: { name: 'microphone' }, setting: 'denied', origin: base });
  await page.click('input[name=source][value=microphone]');
  await page.click('#start');
  await page.waitForFunction('document.getElementById("message").classList.contains("error")', { timeout: 20000 });
  const text = await page.$eval('#message', (e) => e.textContent);
  check(/microphone was refused/i.test(text), 'a refused microphone says so on the page', text);
  check(!(await page.evaluate('Page.running')), 'no run starts without the microphone');
  await context.close();
}

// CPU seconds used so far by the browser and every process under it (its pages, GPU and audio
// processes).
function browserCpuSeconds(browser) {
  const stats = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const fields = fs.readFileSync('/proc/' + pid + '/stat', 'utf8').split(') ')[1].split(' ');
      stats.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (e) { /* gone meanwhile */ }
  }
  const root = browser.process() ? browser.process().pid : -1;
  let ticks = 0;
  for (const [pid, stat] of stats) {
    let up = pid;
    for (let depth = 0; depth < 8 && up > 1 && up !== root; ++depth) up = stats.has(up) ? stats.get(up).parent : 0;
    if (up === root) ticks += stat.ticks;
  }
  return ticks / 100; // USER_HZ
}

async function benchmark(browser, base, use3d) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 700 });
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await page.goto(base + '/index.html?bench=10&size=640&3d=' + (use3d ? 1 : 0));
  await new Promise((r) => setTimeout(r, 1000));
  const before = await page.metrics();
  const cpu0 = browserCpuSeconds(browser);
  const t0 = Date.now();
  await page.waitForFunction('window.lumiBench', { timeout: 60000, polling: 500 });
  const after = await page.metrics();
  const cpu1 = browserCpuSeconds(browser);
  const result = await page.evaluate('window.lumiBench');
  const wall = (Date.now() - t0) / 1000;
  const tasks = (100 * (after.TaskDuration - before.TaskDuration)) / wall;
  const cpu = (100 * (cpu1 - cpu0)) / wall;
  console.log('bench ' + (use3d ? '3D view' : '8-bit picture') + ' at 640x480: ' + result.fps +
    ' frames a second shown; the run busy ' + result.busyPercent + '% of the time, the page\'s main thread in tasks ' +
    tasks.toFixed(0) + '%, CPU of all the browser\'s processes ' + cpu.toFixed(0) + '% of one core');
  await page.close();
  return result;
}

const server = await serve();
const base = 'http://127.0.0.1:' + server.address().port;

function launch(name) {
  if (name === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.block-webaudio': false } });
  }
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--use-fake-device-for-media-stream',
      '--mute-audio'],
  });
}

// Everything in Chromium; the frame hashes and a dropped song in Firefox too, when it is there.
const browsers = bench ? ['chromium'] : ['chromium', ...(fs.existsSync(firefox) ? ['firefox'] : [])];
let desktop = null;
for (const name of browsers) {
  console.log('--- ' + name);
  const browser = await launch(name);
  try {
    if (bench) {
      await benchmark(browser, base, false);
      await benchmark(browser, base, true);
      continue;
    }
    if (hashes) {
      if (!desktop) {
        const wavPath = path.join(os.tmpdir(), 'lumi-web-song-' + process.pid + '.wav');
        fs.writeFileSync(wavPath, fixtures['/fixtures/song.wav']);
        desktop = {
          flat: nativeHashes({ frames: kFrames, extra: ['--demo', '--no-3d'] }),
          view3d: nativeHashes({ frames: kFrames, extra: ['--demo'] }),
          song: nativeHashes({ frames: kSongFrames, extra: ['--no-3d', '--audio-file', wavPath] }),
        };
        fs.unlinkSync(wavPath);
      }
      const query = 'hashes=' + kFrames + '&seed=' + kSeed + '&3d=';
      compareHashes(name + ', 8-bit picture, demo', await pageHashes(browser, base, query + '0'), desktop.flat);
      compareHashes(name + ', 3D view, demo', await pageHashes(browser, base, query + '1'), desktop.view3d);
      const songQuery = 'hashes=' + kSongFrames + '&seed=' + kSeed + '&3d=0&audio=/fixtures/song.wav';
      compareHashes(name + ', 8-bit picture, a WAV file', await pageHashes(browser, base, songQuery), desktop.song);
    }
    const page = await testDroppedSong(browser, base, name);
    if (name === 'chromium') {
      const shot = path.join(site, 'screenshot.png');
      await page.screenshot({ path: shot });
      check(fs.statSync(shot).size > 10000, 'a screenshot of the page running', shot);
    }
    await page.close();
    if (name === 'chromium') {
      await testRefusedMicrophone(browser, base);
      await testConverter(browser, base);
    }
  } finally {
    await browser.close();
  }
}
server.close();
if (failures) {
  console.log(failures + ' web check(s) failed');
  process.exit(1);
}
console.log(bench ? 'web benchmark done' : 'all web checks passed');
