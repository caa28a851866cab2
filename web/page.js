'use strict';
// The page around a program: it turns the URL's parameters into the program's command line,
// loads the program, starts it on the player's first input, hands it its keys, draws its
// pictures, plays its samples and says when it ended. The program reaches all of it through
// `morvaxPage` (backends/web/web_backend.cpp).

(function () {
  const program = document.body.dataset.program;  // "morvax" or "lesen"
  const kWidth = 640;
  const kHeight = 350;
  const kKnownParameters = ['play', 'mute', 'trace', 'fast', 'autostart'];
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

  // --- Keys -----------------------------------------------------------------------------
  const keys = [];
  // The program's sleep, which a key ends at once.
  let sleeping = null;
  function pushKey(key) {
    if (!started) return;
    keys.push(key);
    if (sleeping) sleeping();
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
    if (event.isComposing) return;
    if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'Dead'].includes(event.key)) {
      if (!started) return;  // a modifier alone does not start
    }
    if (!started) {
      requestStart();
      return;
    }
    pushKey(event.key);
  });

  // On-screen buttons for touch screens: the key is sent when the touch starts.
  const touchPad = document.getElementById('touch');
  if (touchPad) {
    touchPad.addEventListener('pointerdown', (event) => {
      const button = event.target instanceof Element ? event.target.closest('button') : null;
      if (!button || button.dataset.key === undefined) return;
      event.preventDefault();  // no focus, no text selection, no emulated mouse events
      if (!started) return;  // the first tap starts the program (below) and is not passed on
      pushKey(button.dataset.key);
    });
    // A long press must not open the browser's menu over the button.
    touchPad.addEventListener('contextmenu', (event) => event.preventDefault());
    const showTouchPad = () => document.body.classList.add('touch');
    if (window.matchMedia('(pointer: coarse)').matches) showTouchPad();
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') showTouchPad();
    }, true);
  }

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
  let muted = false;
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
    if (audioContext && audioContext.state === 'running' && speakerPlaying &&
        performance.now() - lastSoundMs > kAudioIdleMs) {
      idleSuspended = true;
      audioContext.suspend().catch(() => {});
    }
  }
  function wakeAudio() {
    if (!audioContext || audioContext.state === 'running' && !idleSuspended) return;
    // Samples handed over while the device wakes play as soon as it runs; it stays awake for
    // the tone that woke it, however long the silence before was.
    resumingUntilMs = performance.now() + kResumeMs;
    lastSoundMs = performance.now();
    idleSuspended = false;
    audioContext.resume().catch(() => {});
  }

  function setMuted(value) {
    muted = value;
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Ton an' : 'Ton aus';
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
    takeKey() {
      return keys.length > 0 ? keys.shift() : null;
    },
    show(rgba) {
      pendingPicture = rgba;
      if (!frameRequested) {
        frameRequested = true;
        requestAnimationFrame(drawPicture);
      }
    },
    audioRate() {
      const running = audioContext && speakerPlaying && (audioContext.state === 'running' ||
        idleSuspended || performance.now() < resumingUntilMs);
      return running && !muted ? audioContext.sampleRate : 0;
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
      document.body.classList.remove('running');
      blackPicture();
      endBox.hidden = false;
      // The button shows over the stage, where the player looks; focusing it scrolls nothing.
      restartButton.focus({ preventScroll: true });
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
  muteButton.addEventListener('click', () => setMuted(!muted));
  fullscreenButton.addEventListener('click', toggleFullscreen);
  downloadLink.addEventListener('click', (event) => {
    event.preventDefault();
    if (!recordingOffered) return;
    const text = Module.UTF8ToString(Module._morvaxRecordingSoFar());
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    const save = document.createElement('a');
    save.href = url;
    save.download = program + '.rec';
    document.body.appendChild(save);
    save.click();
    save.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  });
  // A new start begins at the top of the page, wherever the player had scrolled to.
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  restartButton.addEventListener('click', () => {
    window.scrollTo(0, 0);
    location.reload();
  });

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
    if (parameters.has('mute')) setMuted(true);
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
    if (playUrl || parameters.has('autostart')) requestStart();
  }

  load();
})();
