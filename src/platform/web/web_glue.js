// The browser's half of the web backends (src/platform/web/): the canvas, the keyboard and the
// sound the page chose, as the C++ side calls them. The page (web/page.js) owns the rest.
Module.lumi = (function () {
  'use strict';

  // --- Display: the canvas with id "screen" ---
  const display = {
    canvas: null,
    context: null,
    image: null,
    frames: 0, // pictures shown since the page opened
    open(width, height) {
      this.canvas = document.getElementById('screen');
      if (!this.canvas) return false;
      this.canvas.width = width;
      this.canvas.height = height;
      this.context = this.canvas.getContext('2d', { alpha: false });
      if (!this.context) return false;
      this.image = this.context.createImageData(width, height);
      if (Module.lumiPage && Module.lumiPage.onDisplayOpen) Module.lumiPage.onDisplayOpen(width, height);
      return true;
    },
    close() {
      if (Module.lumiPage && Module.lumiPage.onDisplayClose) Module.lumiPage.onDisplayClose();
    },
    show(rgba) {
      this.image.data.set(rgba);
      this.context.putImageData(this.image, 0, 0);
      ++this.frames;
    },
    pointer(visible) {
      if (this.canvas) this.canvas.style.cursor = visible ? '' : 'none';
    },
  };

  // --- Input: the run's keys, by what they type, and the page's requests ---
  const kKeyPressed = 7, kDeactivate = 1, kQuit = 2;
  const keyNames = ['escape', ' ', 'a', 'd', 'f', 'l', 'p', 't', 'w', 'x'];
  function keyIndex(event) {
    const name = event.key === 'Escape' || event.key === 'Esc' ? 'escape' : String(event.key).toLowerCase();
    return keyNames.indexOf(name);
  }
  const input = {
    queue: [],
    down: new Set(),
    listening: false,
    next() {
      return this.queue.length ? this.queue.shift() : -1;
    },
    held(key) {
      return this.down.has(key);
    },
    quit() {
      this.queue.push(kQuit * 256);
    },
    // Ends the run at its next frame, as the desktop's deactivation does.
    stop() {
      this.queue.push(kDeactivate * 256);
    },
    // Takes the keys from now on: only while a run shows.
    listen(on) {
      this.queue.length = 0;
      this.down.clear();
      this.listening = on;
    },
    onKeyDown(event) {
      if (!this.listening || event.ctrlKey || event.metaKey || event.altKey) return;
      const key = keyIndex(event);
      if (key < 0) return;
      event.preventDefault();
      this.down.add(key);
      if (!event.repeat) this.queue.push(kKeyPressed * 256 + key);
    },
    onKeyUp(event) {
      const key = keyIndex(event);
      if (key >= 0) this.down.delete(key);
    },
  };
  window.addEventListener('keydown', (e) => input.onKeyDown(e));
  window.addEventListener('keyup', (e) => input.onKeyUp(e));
  window.addEventListener('blur', () => input.down.clear());

  // --- Sound ---
  // Turns float samples at the browser's rate into unsigned 8-bit sample frames at the rate the
  // run asked for, by linear interpolation, carrying the position over from block to block.
  class Converter {
    constructor(fromRate, toRate, channels) {
      this.step = fromRate / toRate;
      this.channels = channels;
      this.position = 0; // of the next output frame, in input frames of the coming block; -1: the last frame kept
      this.lastLeft = 0;
      this.lastRight = 0;
    }
    static toByte(value) {
      let s = Math.round(value * 32767);
      if (s > 32767) s = 32767;
      else if (s < -32768) s = -32768;
      return (s >> 8) + 128;
    }
    // left, right: Float32Arrays of one block (right may be left); returns the bytes made.
    convert(left, right) {
      const n = left.length;
      const out = [];
      let t = this.position;
      while (t < n - 1) {
        const i = Math.floor(t);
        const f = t - i;
        const l0 = i < 0 ? this.lastLeft : left[i];
        const r0 = i < 0 ? this.lastRight : right[i];
        const l = l0 + (left[i + 1] - l0) * f;
        const r = r0 + (right[i + 1] - r0) * f;
        if (this.channels === 2) out.push(Converter.toByte(l), Converter.toByte(r));
        else out.push(Converter.toByte((l + r) / 2));
        t += this.step;
      }
      if (n > 0) {
        this.lastLeft = left[n - 1];
        this.lastRight = right[n - 1];
      }
      this.position = t - n;
      return Uint8Array.from(out);
    }
  }

  // The worklet that hands the main thread what a stream carries, a block of 2048 frames at a time.
  const workletSource = `
    class LumiCapture extends AudioWorkletProcessor {
      constructor() { super(); this.left = new Float32Array(2048); this.right = new Float32Array(2048); this.fill = 0; }
      process(inputs) {
        const input = inputs[0];
        if (input && input.length) {
          const l = input[0], r = input.length > 1 ? input[1] : input[0];
          for (let i = 0; i < l.length; ++i) {
            this.left[this.fill] = l[i]; this.right[this.fill] = r[i];
            if (++this.fill === 2048) {
              this.port.postMessage([this.left, this.right], [this.left.buffer, this.right.buffer]);
              this.left = new Float32Array(2048); this.right = new Float32Array(2048); this.fill = 0;
            }
          }
        }
        return true;
      }
    }
    registerProcessor('lumi-capture', LumiCapture);`;

  const kMaxQueuedBytes = 44100 * 2; // a second of sound; older bytes go when the run falls behind

  const sound = {
    context: null,
    kind: 'none', // 'none', 'microphone', 'tab', 'song'
    label: '',
    stream: null,
    streamNode: null,
    worklet: null,
    song: null, // the decoded AudioBuffer
    songNode: null,
    songStart: 0, // the song clock's time at the song's first frame
    songSilent: false, // the song is shown by the page's clock, unheard
    songFed: 0, // frames of the song converted so far
    converter: null,
    queue: [],
    queued: 0,
    running: false,
    error: '',

    // The audio context, made on the page's first gesture (browsers refuse sound before one).
    audioContext() {
      if (!this.context) this.context = new (window.AudioContext || window.webkitAudioContext)();
      if (this.context.state === 'suspended') this.context.resume();
      return this.context;
    },
    release() {
      if (this.songNode) { try { this.songNode.stop(); } catch (e) { /* already stopped */ } this.songNode.disconnect(); }
      if (this.worklet) { this.worklet.port.onmessage = null; this.worklet.disconnect(); }
      if (this.streamNode) this.streamNode.disconnect();
      if (this.stream) this.stream.getTracks().forEach((t) => t.stop());
      this.songNode = this.worklet = this.streamNode = this.stream = null;
      this.song = null;
      this.kind = 'none';
      this.label = '';
    },
    // The demo signal: nothing to listen to.
    useNothing() {
      this.release();
    },
    async useStream(stream, kind, label) {
      const context = this.audioContext();
      if (!stream.getAudioTracks().length) {
        stream.getTracks().forEach((t) => t.stop());
        const e = new Error('the shared tab or window sends no sound');
        e.name = 'NoAudioTrack';
        throw e;
      }
      this.release();
      if (!this.workletLoaded) {
        const url = URL.createObjectURL(new Blob([workletSource], { type: 'application/javascript' }));
        await context.audioWorklet.addModule(url);
        URL.revokeObjectURL(url);
        this.workletLoaded = true;
      }
      this.stream = stream;
      this.kind = kind;
      this.label = label;
      this.streamNode = context.createMediaStreamSource(stream);
      this.worklet = new AudioWorkletNode(context, 'lumi-capture', { numberOfOutputs: 0 });
      this.worklet.port.onmessage = (e) => {
        if (this.running && this.converter) this.push(this.converter.convert(e.data[0], e.data[1]));
      };
      this.streamNode.connect(this.worklet);
      stream.getAudioTracks()[0].addEventListener('ended', () => {
        if (this.stream === stream) {
          this.error = kind === 'tab' ? 'the tab stopped sharing its sound' : 'the microphone went away';
          if (Module.lumiPage && Module.lumiPage.onSoundEnded) Module.lumiPage.onSoundEnded(this.error);
        }
      });
    },
    async useMicrophone() {
      const stream = await navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
      });
      await this.useStream(stream, 'microphone', 'Microphone');
    },
    async useTab() {
      const stream = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: true });
      stream.getVideoTracks().forEach((t) => t.stop());
      await this.useStream(stream, 'tab', 'Tab sound');
    },
    // A song: the browser decodes it; it plays from the start of each run.
    async useSong(arrayBuffer, name) {
      const context = this.audioContext();
      const decoded = await context.decodeAudioData(arrayBuffer);
      this.release();
      this.song = decoded;
      this.kind = 'song';
      this.label = name;
    },
    name() {
      return this.label;
    },
    start(rate, channels) {
      if (this.kind === 'none') return 'no sound chosen: open a song, or allow the microphone or a tab';
      if (this.kind !== 'song' && (!this.stream || !this.stream.active)) return this.error || 'the sound stopped';
      const context = this.audioContext();
      this.queue = [];
      this.queued = 0;
      this.converter = new Converter(this.kind === 'song' ? this.song.sampleRate : context.sampleRate, rate, channels);
      if (this.kind === 'song') {
        this.songNode = context.createBufferSource();
        this.songNode.buffer = this.song;
        this.songNode.connect(context.destination);
        // Where the browser keeps the audio context from running (no sound output, no click
        // yet), the song is shown by the page's clock without being heard.
        this.songSilent = context.state !== 'running';
        this.songStart = this.songClock() + 0.05;
        this.songNode.start(context.currentTime + 0.05);
        this.songFed = 0;
      }
      this.running = true;
      return '';
    },
    stop() {
      this.running = false;
      if (this.songNode) {
        try { this.songNode.stop(); } catch (e) { /* already stopped */ }
        this.songNode.disconnect();
        this.songNode = null;
      }
    },
    push(bytes) {
      if (!bytes.length) return;
      this.queue.push(bytes);
      this.queued += bytes.length;
      while (this.queued > kMaxQueuedBytes && this.queue.length > 1) this.queued -= this.queue.shift().length;
    },
    // Seconds of the song's clock: the audio context's, or the page's when it does not run.
    songClock() {
      return this.songSilent ? performance.now() / 1000 : this.context.currentTime;
    },
    // The song's frames that have played by now join the queue.
    feedSong() {
      const song = this.song;
      const played = Math.min(song.length, Math.floor((this.songClock() - this.songStart) * song.sampleRate));
      if (played <= this.songFed) return;
      const left = song.getChannelData(0).subarray(this.songFed, played);
      const right = (song.numberOfChannels > 1 ? song.getChannelData(1) : song.getChannelData(0)).subarray(this.songFed, played);
      this.push(this.converter.convert(left, right));
      this.songFed = played;
    },
    take(out) {
      if (!this.running) return 0;
      if (this.kind === 'song' && this.songNode) this.feedSong();
      const frameBytes = this.converter.channels;
      const room = out.length - (out.length % frameBytes);
      let moved = 0;
      while (this.queue.length && moved < room) {
        const head = this.queue[0];
        const n = Math.min(head.length, room - moved);
        out.set(head.subarray(0, n), moved);
        moved += n;
        if (n === head.length) this.queue.shift();
        else this.queue[0] = head.subarray(n);
      }
      this.queued -= moved;
      return moved;
    },
  };

  return { display, input, sound, Converter, idleMs: 0 };
})();
