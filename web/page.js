'use strict';
// The page around a program: it turns the URL's parameters into the program's command line,
// loads the program, starts it on the player's first input, hands it its keys, draws its
// pictures, plays its samples and says when it ended. The program reaches all of it through
// `morvaxPage` (backends/web/web_backend.cpp).

(function () {
  const program = document.body.dataset.program;  // "morvax" or "lesen"
  const kWidth = 640;
  const kHeight = 350;
  const kKnownParameters = ['play', 'mute', 'trace', 'fast', 'autostart', 'keys'];
  // The largest recording the program reads (services/key_script.h).
  const kMaxRecordingBytes = 64 * 1024 * 1024;

  const player = document.getElementById('player');
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const view = document.getElementById('view');
  const statusLine = document.getElementById('status');
  const messageBox = document.getElementById('message');
  const endBox = document.getElementById('ended');
  const restartButton = document.getElementById('restart');
  const muteButton = document.getElementById('mute');
  const fullscreenButton = document.getElementById('fullscreen');
  const downloadLink = document.getElementById('download');
  const screenshotButton = document.getElementById('screenshot');
  const pauseBanner = document.getElementById('paused');
  const noticeLine = document.getElementById('notice');
  // A notice (a key of one's own that cannot be used) shows this long over the picture.
  const kNoticeMs = 8000;
  let noticeTimer = 0;
  // The keys of the player's own, "Right:p,Left:o": from ?keys=, kept for the next visits.
  let keyMapList = '';
  document.getElementById('cover-name').textContent = document.querySelector('h1').textContent;

  function showMessage(text) {
    messageBox.textContent = messageBox.textContent ? messageBox.textContent + '\n' + text : text;
    messageBox.hidden = false;
  }

  // What the cover says until the program runs: loading, the start prompt, or why it cannot.
  function showStatus(text) {
    if (failed) return;
    statusLine.textContent = text;
  }

  // A fault that keeps the program from starting: said over the stage and in the console.
  let failed = false;
  function fail(text) {
    failed = true;
    console.error(program + ': ' + text);
    statusLine.textContent = text;
    statusLine.classList.add('fault');
    statusLine.setAttribute('role', 'alert');
  }

  // --- Pictures -------------------------------------------------------------------------
  // #screen holds the program's 640 x 350 picture in its displayed colours. #view shows it at
  // 4:3 as the window does: up by whole factors without smoothing, then smoothly to its size.
  const screenContext = screen.getContext('2d', { willReadFrequently: true });
  const image = screenContext.createImageData(kWidth, kHeight);
  const viewContext = view.getContext('2d');
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d');
  let pendingPicture = null;
  let frameRequested = false;
  let picturesDrawn = 0;

  // The picture at 4:3, as large as the stage allows and centred in it: whatever size the
  // stage has (a fullscreen element is sized by the browser), the rest stays black.
  function fitPicture() {
    const stageWidth = stage.clientWidth;
    const stageHeight = stage.clientHeight;
    const width = Math.min(stageWidth, stageHeight * 4 / 3);
    const height = width * 3 / 4;
    view.style.width = width + 'px';
    view.style.height = height + 'px';
    view.style.left = (stageWidth - width) / 2 + 'px';
    view.style.top = (stageHeight - height) / 2 + 'px';
  }

  function drawView() {
    const ratio = window.devicePixelRatio || 1;
    const box = view.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (view.width !== width || view.height !== height) {
      view.width = width;
      view.height = height;
    }
    const across = Math.max(1, Math.ceil(width / kWidth));
    const down = Math.max(1, Math.ceil(height / kHeight));
    if (enlarged.width !== kWidth * across || enlarged.height !== kHeight * down) {
      enlarged.width = kWidth * across;
      enlarged.height = kHeight * down;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(screen, 0, 0, enlarged.width, enlarged.height);
    viewContext.imageSmoothingEnabled = true;
    viewContext.imageSmoothingQuality = 'low';  // linear, as the window's last step
    viewContext.drawImage(enlarged, 0, 0, width, height);
  }

  function drawPicture() {
    frameRequested = false;
    if (pendingPicture === null) return;
    image.data.set(pendingPicture);
    pendingPicture = null;
    screenContext.putImageData(image, 0, 0);
    drawView();
    if (picturesDrawn === 0) performance.mark('morvax-first-picture');
    ++picturesDrawn;
  }

  // The program's screen at its end: black, as the old PC's was when the program had left.
  function blackPicture() {
    pendingPicture = null;
    screenContext.fillStyle = '#000';
    screenContext.fillRect(0, 0, kWidth, kHeight);
    drawView();
  }

  fitPicture();
  new ResizeObserver(() => {
    fitPicture();
    if (picturesDrawn > 0) drawView();
  }).observe(stage);

  // --- Starting -------------------------------------------------------------------------
  // The program is loaded at once and started by the player's first key, click or tap, which
  // also lets the browser start the sound and is not passed on; ?play and ?autostart start it
  // as soon as it is loaded.
  let startWanted = false;
  let started = false;
  let startProgram = null;  // set once the program is loaded and its recording is read
  let audioStarter = () => {};

  function requestStart() {
    if (startWanted || failed) return;
    startWanted = true;
    performance.mark('morvax-start');
    audioStarter();
    if (startProgram) startProgram();
  }

  // --- Keys and the page's events --------------------------------------------------------
  // What the program takes from the page (backends/web/page_input.h): a key pressed or let
  // go, with an id that tells keys apart, or one of the page's actions (its buttons, the tab
  // hidden or shown). The window's keys (F8, F9, F10, Pause) go as keys and the program's
  // window controls act on them.
  const kKeyDown = 0;
  const kKeyUp = 1;
  const kAction = 2;
  const kPad = 3;
  const kTouchIds = 1000;
  const events = [];
  let running = false;  // the program runs and takes events
  // The program's sleep, which an event ends at once.
  let sleeping = null;
  function pushEvent(kind, id, name, repeat = false, code = '') {
    if (!running) return;
    events.push({ kind, id, name, repeat, code });
    if (sleeping) sleeping();
  }

  // Keyboard keys by their place on the keyboard, numbered as they first come; the name they
  // were pressed with goes with their release too.
  const keyIds = new Map();
  const heldKeys = new Map();
  function keyIdOf(code) {
    if (!keyIds.has(code)) keyIds.set(code, keyIds.size + 1);
    return keyIds.get(code);
  }

  function isPageControl(element) {
    return element instanceof Element && element.closest('a, input, select, #controls, #cover button') !== null;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (player.requestFullscreen) {
      player.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }

  const kModifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
                      'ScrollLock', 'Dead', 'Unidentified', 'Process'];
  const kSoundKeys = { F8: 'mute', F9: 'quieter', F10: 'louder' };

  document.addEventListener('keydown', (event) => {
    audioStarter();
    // The page's own keys never reach the program: F11 (and Alt+Enter, as in the window)
    // toggles fullscreen; F12, Tab and the browser's shortcuts stay the browser's.
    if (event.key === 'F11' || (event.altKey && !event.ctrlKey && event.key === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.key === 'F12' || event.key === 'Tab') return;
    if (event.metaKey || (event.ctrlKey && !event.altKey) || (event.altKey && !event.ctrlKey)) {
      return;  // Ctrl+Alt together is AltGr, which types characters
    }
    // Enter and space act on a page control that has the focus.
    if (isPageControl(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
    // Everything else is the program's; space and the arrows must not scroll the page.
    event.preventDefault();
    if (event.isComposing || kModifiers.includes(event.key)) return;
    if (!running) {
      // Before the start and after the end the page's sound keys still act; any other key
      // starts the program and is not passed to it.
      if (kSoundKeys[event.key]) {
        if (!event.repeat) soundAction(kSoundKeys[event.key]);
      } else if (!started && event.key !== 'Pause') {
        requestStart();
      }
      return;
    }
    if (kSoundKeys[event.key]) soundChangedByPlayer = true;
    const id = keyIdOf(event.code || event.key);
    if (!event.repeat) heldKeys.set(id, event.key);
    pushEvent(kKeyDown, id, event.key, event.repeat, event.code || '');
  });
  document.addEventListener('keyup', (event) => {
    const id = keyIdOf(event.code || event.key);
    if (!heldKeys.has(id)) return;
    pushEvent(kKeyUp, id, heldKeys.get(id), false, event.code || '');
    heldKeys.delete(id);
  });
  // Keys let go in another window send no release here.
  window.addEventListener('blur', () => {
    for (const [id, name] of heldKeys) pushEvent(kKeyUp, id, name);
    heldKeys.clear();
  });

  // On-screen buttons for touch screens: the key goes when the touch starts, and a held
  // button repeats as a held key does.
  const touchPad = document.getElementById('touch');
  if (touchPad) {
    const buttons = [...touchPad.querySelectorAll('button[data-key]')];
    const buttonOf = (event) => {
      const button = event.target instanceof Element ? event.target.closest('button') : null;
      return button && button.dataset.key !== undefined ? button : null;
    };
    const release = (event) => {
      const button = buttonOf(event);
      if (!button || !button.classList.contains('held')) return;
      button.classList.remove('held');
      pushEvent(kKeyUp, kTouchIds + buttons.indexOf(button), button.dataset.key);
    };
    touchPad.addEventListener('pointerdown', (event) => {
      const button = buttonOf(event);
      if (!button) return;
      event.preventDefault();  // no focus, no text selection, no emulated mouse events
      if (!running) return;  // the first tap starts the program (below) and is not passed on
      button.classList.add('held');
      pushEvent(kKeyDown, kTouchIds + buttons.indexOf(button), button.dataset.key);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      touchPad.addEventListener(type, release);
    }
    // A long press must not open the browser's menu over the button.
    touchPad.addEventListener('contextmenu', (event) => event.preventDefault());
    const showTouchPad = () => document.body.classList.add('touch');
    if (window.matchMedia('(pointer: coarse)').matches) showTouchPad();
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') showTouchPad();
    }, true);
  }

  // Game pads: their state goes to the program as it is, whenever it changes; the program's
  // pad table says what each button types. The page looks at the pads only while one is there.
  const kMostPads = 4;
  let stopListeningForPads = () => {};
  let startedByInput = true;  // false: ?play or ?autostart started the program
  const padStates = [];
  let padsWatched = false;
  function padState(pad) {
    let buttons = 0;
    pad.buttons.forEach((button, index) => {
      if (index < 20 && (button.pressed || button.value > 0.5)) buttons |= 1 << index;
    });
    const axis = (index) => Math.round(Math.max(-1, Math.min(1, pad.axes[index] || 0)) * 1000);
    return buttons + ' ' + axis(0) + ' ' + axis(1);
  }
  function watchPads() {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()] : [];
    let any = false;
    for (let index = 0; index < kMostPads; ++index) {
      const pad = pads[index];
      if (!pad || !pad.connected) {
        if (padStates[index] && padStates[index] !== '0 0 0') pushEvent(kPad, index, '0 0 0');
        padStates[index] = undefined;
        continue;
      }
      any = true;
      const state = padState(pad);
      if (state === padStates[index]) continue;
      padStates[index] = state;
      if (!running) {
        // A pad's first button starts, as a key does; what is held meanwhile is not passed on.
        if (state.split(' ')[0] !== '0' && !started) requestStart();
        continue;
      }
      pushEvent(kPad, index, state);
    }
    padsWatched = any;
    if (any) requestAnimationFrame(watchPads);
  }
  // Listening for pads makes the browser poll its devices, which costs more than the whole
  // idle game: the page listens on the start screen, where a pad's button starts the game (and
  // for a while after a start without it, by ?play or ?autostart); a pad found keeps being read.
  const kPadListenAfterStartMs = 10000;
  const padFound = () => {
    if (!padsWatched) {
      padsWatched = true;
      requestAnimationFrame(watchPads);
    }
  };
  window.addEventListener('gamepadconnected', padFound);
  stopListeningForPads = (waitMs) => setTimeout(() => {
    if (!padsWatched) window.removeEventListener('gamepadconnected', padFound);
  }, waitMs);

  // A hidden tab holds the machine as Pause does; showing it goes on.
  document.addEventListener('visibilitychange', () => {
    pushEvent(kAction, 0, document.visibilityState === 'hidden' ? 'hide' : 'show');
  });

  // The first click or tap anywhere but on the page's own controls starts the program.
  window.addEventListener('pointerdown', (event) => {
    audioStarter();
    if (!started && !isPageControl(event.target)) requestStart();
  }, true);

  // A control clicked with the mouse gives the focus back, so the next space goes to the game.
  document.addEventListener('click', (event) => {
    const control = event.target instanceof Element ? event.target.closest('button') : null;
    if (control && event.detail > 0) control.blur();
  });

  // --- Sound ----------------------------------------------------------------------------
  // The program renders its tones itself (the same tone stream as the window); the page only
  // plays the samples at the audio frames they are stamped with.
  let audioContext = null;
  let playBlock = null;
  let speakerPlaying = false;  // the speaker's node has begun to take samples
  let speakerStarted = () => {};
  let held = false;  // the machine is held (Pause, a hidden tab): the device stands
  // How long the start waits for the speaker to play, so the first tones are heard.
  const kSpeakerStartMs = 200;

  // A running audio device costs CPU even in silence: after a while without sound the page
  // suspends it, and wakes it for the next tone (the program says when one comes) or at the
  // next key or tap. A device the page suspended itself counts as there: tones keep coming.
  const kAudioIdleMs = 2000;
  const kResumeMs = 500;
  let lastSoundMs = 0;
  let resumingUntilMs = 0;
  let idleSuspended = false;
  function suspendIdleAudio() {
    if (audioContext && !held && audioContext.state === 'running' && speakerPlaying &&
        performance.now() - lastSoundMs > kAudioIdleMs) {
      idleSuspended = true;
      audioContext.suspend().catch(() => {});
    }
  }
  function wakeAudio() {
    if (!audioContext || held || audioContext.state === 'running' && !idleSuspended) return;
    // Samples handed over while the device wakes play as soon as it runs; it stays awake for
    // the tone that woke it, however long the silence before was.
    resumingUntilMs = performance.now() + kResumeMs;
    lastSoundMs = performance.now();
    idleSuspended = false;
    audioContext.resume().catch(() => {});
  }

  // --- Volume and mute ---------------------------------------------------------------------
  // The window's controls in the program keep them while it runs (F8, F9, F10 and the page's
  // buttons go to it); the page shows them and keeps them in the browser's storage. Before the
  // start and after the end the page steps them itself, on the same grid.
  const kVolumeStep = 10;
  const volumeSlider = document.getElementById('volume');
  const volumeShown = document.getElementById('volume-shown');
  let volumePercent = 100;
  let muted = false;
  let urlMute = false;  // ?mute: muted for this visit, not kept
  let soundChangedByPlayer = false;

  function storedNumber(name) {
    try {
      const value = localStorage.getItem(name);
      return value === null ? null : Number(value);
    } catch {
      return null;  // storage may be refused (a private window, a file's page)
    }
  }

  function store(name, value) {
    try {
      localStorage.setItem(name, String(value));
    } catch {
      // not kept, as in a browser that keeps nothing
    }
  }

  function restoreSound() {
    const volume = storedNumber('morvax-volume');
    if (volume !== null && Number.isInteger(volume) && volume >= 0 && volume <= 100) {
      volumePercent = Math.round(volume / kVolumeStep) * kVolumeStep;
    }
    muted = storedNumber('morvax-mute') === 1;
  }

  function showSound(volume, mute) {
    volumePercent = volume;
    muted = mute;
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Ton an' : 'Ton aus';
    volumeSlider.value = String(volumePercent);
    volumeShown.textContent = volumePercent + ' %';
    if (soundChangedByPlayer) {
      soundChangedByPlayer = false;
      urlMute = false;
      store('morvax-volume', volumePercent);
      store('morvax-mute', muted ? 1 : 0);
    }
  }

  // A sound control of the page: to the program while it runs, else done here.
  function soundAction(action, percent) {
    soundChangedByPlayer = true;
    if (running) {
      const name = action === 'quieter' ? 'F9' : action === 'louder' ? 'F10' : null;
      if (name) pushEvent(kKeyDown, 0, name);
      else pushEvent(kAction, 0, action === 'volume' ? 'volume ' + percent : action);
      return;
    }
    if (action === 'mute') showSound(volumePercent, !muted);
    else if (action === 'quieter') showSound(Math.max(0, volumePercent - kVolumeStep), muted);
    else if (action === 'louder') showSound(Math.min(100, volumePercent + kVolumeStep), muted);
    else showSound(percent, muted);
  }

  function setUpAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
      console.warn(program + ': this browser has no WebAudio; running silent');
      showMessage('Dieser Browser kann keinen Ton abspielen: das Spiel läuft ohne Ton.');
      return;
    }
    try {
      audioContext = new AudioContextClass({ latencyHint: 'interactive' });
    } catch (error) {
      console.warn(program + ': no audio (' + error + '); running silent');
      return;
    }
    // Browsers start audio only after a user gesture; until then the program runs silent.
    audioStarter = () => {
      if (audioContext.state === 'suspended') wakeAudio();
    };
    const useScriptProcessor = () => {
      const queue = new SampleQueue();
      const node = audioContext.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (event) => {
        speakerPlaying = true;
        speakerStarted();
        const startFrame = Math.round(event.playbackTime * audioContext.sampleRate);
        queue.fill(event.outputBuffer.getChannelData(0), startFrame);
      };
      node.connect(audioContext.destination);
      playBlock = (startFrame, samples) => queue.add(startFrame, samples);
    };
    if (!audioContext.audioWorklet) {
      useScriptProcessor();
      return;
    }
    audioContext.audioWorklet.addModule('audio-worklet.js').then(() => {
      const node = new AudioWorkletNode(audioContext, 'morvax-speaker',
                                        { numberOfInputs: 0, outputChannelCount: [1] });
      node.connect(audioContext.destination);
      playBlock = (startFrame, samples) => node.port.postMessage({ startFrame, samples });
      node.port.onmessage = (event) => {
        if (event.data.playing === undefined) return;
        speakerPlaying = true;
        speakerStarted();
      };
    }, (error) => {
      console.warn(program + ': no audio worklet (' + error + '); using a script processor');
      useScriptProcessor();
    });
  }

  // Resolves once the speaker plays, or after kSpeakerStartMs: where the browser lets audio
  // play (after the start input, or allowed at once), the program's first tones are heard.
  function speakerReady() {
    if (!audioContext || speakerPlaying) return Promise.resolve();
    return new Promise((resolve) => {
      speakerStarted = resolve;
      setTimeout(resolve, kSpeakerStartMs);
    });
  }

  // --- The program's side ---------------------------------------------------------------
  let recordingOffered = false;
  window.morvaxPage = {
    fast: false,
    sleep(ms, wakeUp) {
      suspendIdleAudio();
      const timer = setTimeout(() => {
        sleeping = null;
        wakeUp();
      }, ms);
      sleeping = () => {
        clearTimeout(timer);
        sleeping = null;
        wakeUp();
      };
    },
    takeEvent() {
      return events.length > 0 ? events.shift() : null;
    },
    storedSound() {
      return volumePercent + (muted || urlMute ? 1000 : 0);
    },
    showSound(volume, mute) {
      showSound(volume, mute);
    },
    showPause(paused) {
      held = paused;
      pauseBanner.hidden = !paused || document.visibilityState === 'hidden';
      if (!audioContext) return;
      if (paused) audioContext.suspend().catch(() => {});
      else wakeAudio();
    },
    keyMapList() {
      return keyMapList;
    },
    notice(text) {
      console.warn(text);
      noticeLine.textContent = noticeLine.hidden ? text : noticeLine.textContent + '\n' + text;
      noticeLine.hidden = false;
      clearTimeout(noticeTimer);
      noticeTimer = setTimeout(() => {
        noticeLine.hidden = true;
        noticeLine.textContent = '';
      }, kNoticeMs);
    },
    saveScreenshot(name, rgba) {
      encodePng(kWidth, kHeight, rgba).then((png) => offerFile(name, png, 'image/png'), (error) => {
        console.error(program + ': cannot make a screenshot: ' + error);
      });
    },
    show(rgba) {
      pendingPicture = rgba;
      if (!frameRequested) {
        frameRequested = true;
        requestAnimationFrame(drawPicture);
      }
    },
    audioRate() {
      const playing = audioContext && speakerPlaying && (audioContext.state === 'running' ||
        held || idleSuspended || performance.now() < resumingUntilMs);
      return playing ? audioContext.sampleRate : 0;
    },
    audioFrame() {
      return Math.floor(audioContext.currentTime * audioContext.sampleRate);
    },
    soundComing() {
      if (idleSuspended) wakeAudio();
    },
    playSamples(startFrame, samples) {
      lastSoundMs = performance.now();
      playBlock(startFrame, samples.slice());
    },
    ended() {
      if (!endBox.hidden) return;
      running = false;
      held = false;
      pauseBanner.hidden = true;
      screenshotButton.disabled = true;
      document.body.classList.remove('running');
      blackPicture();
      endBox.hidden = false;
      // The button shows over the stage, where the player looks; focusing it scrolls nothing.
      // Only a stage scrolled partly out of sight comes back into it.
      restartButton.focus({ preventScroll: true });
      const box = endBox.getBoundingClientRect();
      if (box.top < 0 || box.bottom > window.innerHeight) stage.scrollIntoView({ block: 'nearest' });
    },
    offerRecording() {
      recordingOffered = true;
      downloadLink.hidden = false;
    },
    picturesDrawn() {
      return picturesDrawn;
    },
  };

  // --- Page controls --------------------------------------------------------------------
  function offerFile(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const save = document.createElement('a');
    save.href = url;
    save.download = name;
    document.body.appendChild(save);
    save.click();
    save.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  muteButton.addEventListener('click', () => soundAction('mute'));
  volumeSlider.addEventListener('input', () => soundAction('volume', Number(volumeSlider.value)));
  // Once set, the slider gives the keys back to the game.
  volumeSlider.addEventListener('change', () => volumeSlider.blur());
  fullscreenButton.addEventListener('click', toggleFullscreen);
  screenshotButton.addEventListener('click', () => pushEvent(kAction, 0, 'screenshot'));
  downloadLink.addEventListener('click', (event) => {
    event.preventDefault();
    if (!recordingOffered) return;
    offerFile(program + '.rec', Module.UTF8ToString(Module._morvaxRecordingSoFar()), 'text/plain');
  });
  // A new start begins at the top of the page, wherever the player had scrolled to.
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  restartButton.addEventListener('click', () => {
    window.scrollTo(0, 0);
    location.reload();
  });

  // --- Screenshots ---------------------------------------------------------------------------
  // The picture as the window's screenshot key writes it: a PNG of 8-bit RGB, not interlaced.
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  function pngChunk(type, body) {
    const chunk = new Uint8Array(12 + body.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, body.length);
    for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(body, 8);
    view.setUint32(8 + body.length, crc32(chunk.subarray(4, 8 + body.length)));
    return chunk;
  }

  // zlib data of `raw`: compressed where the browser can, else in stored blocks.
  async function zlibOf(raw) {
    if (typeof CompressionStream === 'function') {
      const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
      return new Uint8Array(await new Response(stream).arrayBuffer());
    }
    const blocks = Math.max(1, Math.ceil(raw.length / 65535));
    const out = new Uint8Array(2 + raw.length + 5 * blocks + 4);
    out[0] = 0x78;
    out[1] = 0x01;
    let at = 2;
    for (let i = 0; i < blocks; ++i) {
      const part = raw.subarray(i * 65535, Math.min(raw.length, (i + 1) * 65535));
      out[at] = i === blocks - 1 ? 1 : 0;
      out[at + 1] = part.length & 0xff;
      out[at + 2] = part.length >> 8;
      out[at + 3] = ~part.length & 0xff;
      out[at + 4] = (~part.length >> 8) & 0xff;
      out.set(part, at + 5);
      at += 5 + part.length;
    }
    let a = 1;
    let b = 0;
    for (const byte of raw) {
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    new DataView(out.buffer).setUint32(at, ((b << 16) | a) >>> 0);
    return out;
  }

  async function encodePng(width, height, rgba) {
    const raw = new Uint8Array((width * 3 + 1) * height);
    for (let y = 0; y < height; ++y) {
      let at = y * (width * 3 + 1) + 1;  // each row after its filter byte, 0: none
      for (let x = 0; x < width; ++x) {
        const from = (y * width + x) * 4;
        raw[at++] = rgba[from];
        raw[at++] = rgba[from + 1];
        raw[at++] = rgba[from + 2];
      }
    }
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                   pngChunk('IHDR', header), pngChunk('IDAT', await zlibOf(raw)),
                   pngChunk('IEND', new Uint8Array(0))];
    return new Blob(parts);
  }

  // --- The recording of ?play -----------------------------------------------------------
  function kilobytes(bytes) {
    return Math.max(1, Math.round(bytes / 1024)).toLocaleString('de-DE') + ' kB';
  }

  function megabytes(bytes) {
    return (bytes / (1024 * 1024)).toLocaleString('de-DE', { maximumFractionDigits: 1 }) + ' MB';
  }

  // The recording's text, or a rejection with the German reason, naming the URL.
  async function fetchRecording(address) {
    const url = new URL(address, location.href).href;
    const tooLarge = (bytes) => new Error('Die Aufnahme ' + url + ' ist zu groß' +
      (bytes ? ' (' + megabytes(bytes) + ')' : '') + ': höchstens ' +
      megabytes(kMaxRecordingBytes) + ' werden gelesen.');
    const abort = new AbortController();
    let response;
    try {
      response = await fetch(url, { signal: abort.signal });
    } catch {
      throw new Error('Die Aufnahme ' + url + ' ist nicht erreichbar, oder die andere Seite ' +
                      'verweigert den Abruf (CORS).');
    }
    if (response.status === 404 || response.status === 410) {
      throw new Error('Die Aufnahme ' + url + ' gibt es nicht (' + response.status + ', nicht gefunden).');
    }
    if (!response.ok) {
      throw new Error('Die Aufnahme ' + url + ' kann nicht geladen werden: der Server antwortet ' +
                      response.status + (response.statusText ? ' ' + response.statusText : '') + '.');
    }
    // Too large is known before the download where the server gives the length.
    const length = Number(response.headers.get('content-length'));
    if (length > kMaxRecordingBytes) {
      abort.abort();
      throw tooLarge(length);
    }
    const reader = response.body.getReader();
    const parts = [];
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > kMaxRecordingBytes) {
          abort.abort();
          throw tooLarge(0);
        }
        parts.push(value);
      }
    } catch (error) {
      if (total > kMaxRecordingBytes) throw error;
      throw new Error('Die Aufnahme ' + url + ' kam nicht vollständig an (' + error.message + ').');
    }
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const part of parts) {
      bytes.set(part, offset);
      offset += part.length;
    }
    return bytes;
  }

  // --- Loading the program, with the bytes loaded so far ---------------------------------
  function loadWasm(imports, receive) {
    const url = program + '.wasm';
    fetch(url).then((response) => {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      const total = Number(response.headers.get('content-length')) || 0;
      let loaded = 0;
      const counting = new ReadableStream({
        start(controller) {
          const reader = response.body.getReader();
          const pump = () => reader.read().then(({ done, value }) => {
            if (done) {
              controller.close();
              return;
            }
            loaded += value.length;
            // A compressed transfer gives the compressed length: then only the bytes so far.
            const of = total >= loaded ? ' von ' + kilobytes(total) : '';
            showStatus('Lädt: ' + kilobytes(loaded) + of);
            controller.enqueue(value);
            pump();
          }, (error) => controller.error(error));
          pump();
        },
      });
      const body = new Response(counting, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(body, imports)
        : body.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    }).then((result) => receive(result.instance, result.module), (error) => {
      fail('Das Spiel kann nicht geladen werden (' + error.message + ').');
    });
    return {};
  }

  // --- Start ----------------------------------------------------------------------------
  function load() {
    if (location.protocol === 'file:') {
      fail('Diese Seite muss von einem Webserver kommen: als Datei geöffnet, darf der Browser ' +
           'das Spiel nicht laden.\nIm Quellordner startet „make serve“ einen Webserver ' +
           '(dann http://localhost:8000/ öffnen); jeder Webserver für statische Dateien geht auch, ' +
           'etwa „python3 -m http.server“ im Ordner der Seite.');
      return;
    }
    if (typeof WebAssembly !== 'object') {
      fail('Dieser Browser kann kein WebAssembly ausführen, das das Spiel braucht.');
      return;
    }
    const parameters = new URLSearchParams(location.search);
    const unknown = [...new Set(parameters.keys())].filter((name) => !kKnownParameters.includes(name));
    if (unknown.length > 0) {
      console.info(program + ': URL-Parameter ignoriert: ' + unknown.join(', ') +
                   ' (bekannt: ' + kKnownParameters.join(', ') + ')');
    }
    const args = [];
    const trace = parameters.has('trace');
    if (trace) args.push('--trace', '/dev/stdout');
    // The page's mute, not --mute, which would keep the sound off for the whole run.
    restoreSound();
    try {
      if (parameters.has('keys')) {
        if (parameters.get('keys')) localStorage.setItem('morvax-keys', parameters.get('keys'));
        else localStorage.removeItem('morvax-keys');
      }
      keyMapList = localStorage.getItem('morvax-keys') || '';
    } catch {
      keyMapList = parameters.get('keys') || '';
    }
    urlMute = parameters.has('mute');
    showSound(volumePercent, muted || urlMute);
    const playUrl = parameters.get('play');
    if (parameters.has('play') && !playUrl) {
      fail('?play= braucht die Adresse einer Aufnahme, etwa ?play=aufnahme.rec.');
      return;
    }
    if (parameters.has('fast')) {
      if (!playUrl) {
        fail('?fast spielt eine Aufnahme auf einer virtuellen Uhr ab und braucht ?play=.');
        return;
      }
      window.morvaxPage.fast = true;
    }
    // The recording's file name on the program's side: its own name where that is plain.
    let playPath = null;
    if (playUrl) {
      const name = new URL(playUrl, location.href).pathname.split('/').pop();
      const plain = (text) => /^[\w][\w./-]*$/.test(text) && !text.includes('..');
      playPath = plain(playUrl) ? playUrl : plain(name) ? name : 'recording.rec';
      args.push('--play', playPath);
    } else {
      args.push('--record', program + '.rec');
    }
    const recording = playUrl ? fetchRecording(playUrl) : Promise.resolve(null);
    recording.catch((error) => fail(error.message));

    window.Module = {
      print(line) {
        if (trace) console.log('trace: ' + line);
        else console.log(line);
      },
      printErr(line) {
        console.error(line);
        showMessage(line);
      },
      onAbort(what) {
        showMessage(program + ': Das Programm ist abgebrochen: ' + what);
        window.morvaxPage.ended();
      },
      onExit() {
        window.morvaxPage.ended();
      },
      instantiateWasm: loadWasm,
      onRuntimeInitialized() {
        recording.then((bytes) => {
          if (bytes !== null) {
            const folder = playPath.includes('/') ? playPath.slice(0, playPath.lastIndexOf('/')) : '';
            if (folder) Module.FS.mkdirTree(folder);
            Module.FS.writeFile(playPath, bytes);
          }
          startProgram = () => {
            startProgram = () => {};
            showStatus('');
            speakerReady().then(() => {
              started = true;
              running = true;
              stopListeningForPads(startedByInput ? 0 : kPadListenAfterStartMs);
              screenshotButton.disabled = false;
              document.body.classList.add('running');
              Module.callMain(args);
            });
          };
          if (startWanted) startProgram();
          else showStatus('Zum Starten eine Taste drücken oder tippen');
        }, () => {});
      },
    };
    const script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = () => fail('Das Spiel kann nicht geladen werden (' + script.src + ' fehlt).');
    document.body.appendChild(script);
    // Making the audio context takes tens of milliseconds of this thread: done while the
    // program's code loads, not after.
    setUpAudio();
    if (playUrl || parameters.has('autostart')) {
      startedByInput = false;
      requestStart();
    }
  }

  load();
})();
