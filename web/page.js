// The page around the visualizer: the start button, the source choice, the settings panel
// (kept in localStorage), full screen, dropped songs, the frame-hash and speed runs for tests.
'use strict';

const Page = {
  profileKey: 'lumivex98.profile',
  ready: false,
  running: false,
  runs: 0, // runs started since the page opened
  clicked: false, // Start was pressed: the browser had its gesture
  hashLines: [],
  lastRunError: '',
  params: new URLSearchParams(location.search),

  $(id) { return document.getElementById(id); },

  // --- The message line ---
  say(text, isError) {
    const line = this.$('message');
    line.textContent = text;
    line.classList.toggle('error', !!isError);
    if (text) console.log((isError ? 'message (error): ' : 'message: ') + text);
  },

  // Words for a refused or failed source, for a person.
  explain(error, source) {
    const what = source === 'tab' ? 'Sharing a tab\'s sound' : 'The microphone';
    switch (error && error.name) {
      case 'NotAllowedError':
      case 'SecurityError':
      case 'PermissionDeniedError':
        return source === 'tab'
          ? 'Sharing a tab\'s sound was refused or cancelled. Share again and tick "Share audio", or choose another source.'
          : 'The microphone was refused. Allow it for this page (the icon in the address bar), or choose another source.';
      case 'NotFoundError':
      case 'DevicesNotFoundError':
      case 'OverconstrainedError':
        return source === 'tab' ? 'There is nothing to share sound from.' : 'No microphone is present. Plug one in, or choose another source.';
      case 'NotReadableError':
      case 'TrackStartError':
        return what + ' cannot be read: another program may be using it.';
      case 'NoAudioTrack':
        return 'The shared tab or window sends no sound. Share a tab and tick "Share tab audio".';
      case 'EncodingError':
        return 'The browser cannot decode this song. Try a WAV, MP3, Ogg or FLAC file.';
      default:
        if (!navigator.mediaDevices || !window.isSecureContext) {
          return what + ' needs the page opened over https or from localhost.';
        }
        return what + ' failed: ' + (error && error.message ? error.message : String(error));
    }
  },

  // --- The profile: the panel's settings and the source, in localStorage ---
  loadProfile() {
    let profile = {};
    try { profile = JSON.parse(localStorage.getItem(this.profileKey) || '{}') || {}; } catch (e) { profile = {}; }
    const pick = (id, value) => { if (value !== undefined && value !== null) this.$(id).value = String(value); };
    pick('size', profile.size);
    pick('fps', profile.fps);
    for (const id of ['demo', 'use3d', 'text', 'lock']) {
      if (typeof profile[id] === 'boolean') this.$(id).checked = profile[id];
    }
    if (profile.source && profile.source !== 'song') this.setSource(profile.source);
  },
  saveProfile() {
    const profile = {
      source: this.source(), size: Number(this.$('size').value), fps: Number(this.$('fps').value),
      demo: this.$('demo').checked, use3d: this.$('use3d').checked, text: this.$('text').checked,
      lock: this.$('lock').checked,
    };
    try { localStorage.setItem(this.profileKey, JSON.stringify(profile)); } catch (e) { /* private mode */ }
  },
  source() {
    const chosen = document.querySelector('input[name=source]:checked');
    return chosen ? chosen.value : 'demo';
  },
  setSource(value) {
    const radio = document.querySelector('input[name=source][value="' + value + '"]');
    if (radio) radio.checked = true;
  },

  // --- The canvas: the largest 4:3 box the stage holds ---
  fit() {
    const stage = this.$('stage');
    const canvas = this.$('screen');
    const width = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(width * 3 / 4) + 'px';
  },

  // --- Runs ---
  async start() {
    if (!this.ready || this.running) return;
    this.clicked = true;
    this.say('');
    const source = this.source();
    const sound = Module.lumi.sound;
    sound.audioContext(); // inside the click: browsers allow sound after a gesture only
    try {
      if (source === 'microphone') {
        this.say('Waiting for the microphone…');
        await sound.useMicrophone();
      } else if (source === 'tab') {
        this.say('Choose a tab to share, with its sound…');
        await sound.useTab();
      } else if (source === 'song') {
        if (sound.kind !== 'song') { this.say('Open a song, or drop one on the page, first.', true); return; }
        if (!(await this.soundAllowed())) {
          this.say('No sound output: ' + sound.name() + ' is shown without being heard.', true);
          await this.run(this.$('demo').checked);
          return;
        }
      } else {
        sound.useNothing();
      }
    } catch (error) {
      this.say(this.explain(error, source), true);
      return;
    }
    this.say(source === 'demo' ? 'Playing the demo signal.' : 'Listening to ' + (sound.name() || source) + '.');
    await this.run(source === 'demo' || this.$('demo').checked);
  },

  async run(demo) {
    this.running = true;
    ++this.runs;
    this.lastRunError = '';
    this.$('start').hidden = true;
    this.$('stop').hidden = false;
    this.$('screen').focus();
    Module.lumi.input.listen(true);
    const s = (id) => this.$(id);
    // ?seed=N makes the run's choices repeat (tests); otherwise they follow the clock.
    const seed = this.params.has('seed') ? Number(this.params.get('seed')) : -1;
    const status = await Module.ccall('lumi_web_run', 'number',
      ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
      [Number(s('size').value), Number(s('fps').value), demo ? 1 : 0, s('use3d').checked ? 1 : 0,
       s('text').checked ? 1 : 0, s('lock').checked ? 1 : 0, seed], { async: true });
    Module.lumi.input.listen(false);
    this.running = false;
    this.$('start').hidden = false;
    this.$('stop').hidden = true;
    if (status !== 0) this.say('The run stopped: ' + (this.lastRunError || 'status ' + status) + '.', true);
    else if (!this.$('message').classList.contains('error')) this.say('Stopped. Press Start to run again.');
    if (this.onRunEnded) { const then = this.onRunEnded; this.onRunEnded = null; then(); }
  },

  stop() {
    if (this.running) Module.lumi.input.stop();
  },

  // A song opened or dropped: decoded by the browser, then played while it is visualized.
  async useSong(file) {
    this.say('Decoding ' + file.name + '…');
    const sound = Module.lumi.sound;
    sound.audioContext();
    try {
      await sound.useSong(await file.arrayBuffer(), file.name);
    } catch (error) {
      if (!error || !error.name) error = { name: 'EncodingError' };
      this.say(this.explain(error, 'song'), true);
      return;
    }
    this.setSource('song');
    this.$('song-name').textContent = file.name;
    this.saveProfile();
    const allowed = await this.soundAllowed();
    if (!allowed && !this.clicked) {
      if (this.running) this.stop();
      this.say('Press Start to play ' + file.name + ' (the browser wants a click before sound).');
      return;
    }
    const go = () => {
      if (allowed) this.say('Playing ' + file.name + '.');
      else this.say('No sound output: ' + file.name + ' is shown without being heard.', true);
      this.run(this.$('demo').checked);
    };
    if (this.running) { this.onRunEnded = go; this.stop(); } else go();
  },

  // Whether the browser lets the page make sound now: without a click first, some keep the
  // audio context suspended, and a song would neither play nor move on.
  async soundAllowed() {
    const context = Module.lumi.sound.audioContext();
    if (context.state === 'running') return true;
    await Promise.race([context.resume().catch(() => {}), new Promise((r) => setTimeout(r, 300))]);
    return context.state === 'running';
  },

  // --- Frame hashes: ?hashes=FRAMES&seed=SEED&3d=0|1[&audio=URL of a WAV file] ---
  async frameHashes() {
    const frames = Number(this.params.get('hashes'));
    const seed = Number(this.params.get('seed') || 1);
    const use3d = this.params.get('3d') === '1' ? 1 : 0;
    let audioPath = '';
    const audio = this.params.get('audio');
    if (audio) {
      const response = await fetch(audio);
      if (!response.ok) { console.log('hashes failed: cannot fetch ' + audio); return; }
      Module.FS.writeFile('/tmp/audio.wav', new Uint8Array(await response.arrayBuffer()));
      audioPath = '/tmp/audio.wav';
    }
    this.say('Computing ' + frames + ' frame hashes…');
    await new Promise((resolve) => setTimeout(resolve, 0));
    const t0 = performance.now();
    Module.ccall('lumi_web_frame_hashes', 'number', ['number', 'number', 'number', 'string'],
      [frames, seed, use3d, audioPath]);
    const seconds = ((performance.now() - t0) / 1000).toFixed(2);
    this.say('Frame hashes done: ' + this.hashLines.length + ' frames in ' + seconds + ' s.');
    window.lumiHashesDone = true;
  },

  // --- Speed: shown pictures a second, and how busy the page's thread is ---
  async measure(seconds) {
    const lumi = Module.lumi;
    const frames0 = lumi.display.frames, idle0 = lumi.idleMs, t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const elapsed = performance.now() - t0;
    const fps = (lumi.display.frames - frames0) * 1000 / elapsed;
    const busy = 100 * (1 - (lumi.idleMs - idle0) / elapsed);
    const result = { fps: Math.round(fps * 10) / 10, busyPercent: Math.round(busy) };
    this.$('bench-result').textContent = result.fps + ' frames a second, the page busy ' + result.busyPercent + '% of the time';
    console.log('bench ' + JSON.stringify(result));
    return result;
  },
  async benchmark() {
    // ?bench=SECONDS&3d=0|1&size=640: the demo, measured after a second of warming up.
    this.$('use3d').checked = this.params.get('3d') === '1';
    this.$('size').value = this.params.get('size') || '640';
    this.$('fps').value = '60';
    Module.lumi.sound.useNothing();
    this.run(true);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    window.lumiBench = await this.measure(Number(this.params.get('bench')) || 10);
    this.stop();
  },

  onReady() {
    this.ready = true;
    const start = this.$('start');
    start.disabled = false;
    start.textContent = 'Start';
    if (this.params.has('hashes')) this.frameHashes();
    else if (this.params.has('bench')) this.benchmark();
    else this.say('Choose what to listen to, then press Start.');
  },

  onPrint(line) {
    if (line.startsWith('frame ')) this.hashLines.push(line);
    else if (line.startsWith('run failed: ')) this.lastRunError = line.slice(12);
    console.log(line);
  },

  wire() {
    this.loadProfile();
    this.$('start').addEventListener('click', () => this.start());
    this.$('stop').addEventListener('click', () => this.stop());
    this.$('fullscreen').addEventListener('click', () => {
      const stage = this.$('stage');
      if (stage.requestFullscreen) stage.requestFullscreen().catch((e) => this.say('Full screen was refused: ' + e.message, true));
    });
    this.$('measure').addEventListener('click', async () => {
      if (!this.running) { this.say('Start a run first, then measure it.', true); return; }
      this.$('bench-result').textContent = 'measuring…';
      await this.measure(10);
    });
    this.$('song-file').addEventListener('change', (e) => { if (e.target.files[0]) this.useSong(e.target.files[0]); });
    for (const id of ['size', 'fps', 'demo', 'use3d', 'text', 'lock']) this.$(id).addEventListener('change', () => this.saveProfile());
    document.querySelectorAll('input[name=source]').forEach((r) => r.addEventListener('change', () => this.saveProfile()));
    const hint = this.$('drop-hint');
    window.addEventListener('dragover', (e) => { e.preventDefault(); hint.hidden = false; });
    window.addEventListener('dragleave', (e) => { if (!e.relatedTarget) hint.hidden = true; });
    window.addEventListener('drop', (e) => {
      e.preventDefault();
      hint.hidden = true;
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (file) this.useSong(file);
    });
    window.addEventListener('resize', () => this.fit());
    document.addEventListener('fullscreenchange', () => this.fit());
    document.addEventListener('visibilitychange', () => {
      if (document.hidden && this.running) this.say('The run waits while the page is hidden.');
    });
    this.fit();
  },
};

var Module = {
  print: (line) => Page.onPrint(line),
  printErr: (line) => console.warn(line),
  onRuntimeInitialized: () => Page.onReady(),
  lumiPage: {
    onDisplayOpen: () => Page.fit(),
    onSoundEnded: (why) => Page.say('The sound stopped: ' + why + '.', true),
  },
};

Page.wire();
