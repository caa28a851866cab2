'use strict';
// The page around a program: it turns the URL's parameters into the program's command line,
// hands the program its keys, draws its pictures, plays its samples and says when it ended.
// The program reaches all of it through `morvaxPage` (backends/web/web_backend.cpp).

(function () {
  const program = document.body.dataset.program;  // "morvax" or "lesen"
  const kWidth = 640;
  const kHeight = 350;
  const kKnownParameters = ['play', 'mute', 'trace', 'fast'];

  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const view = document.getElementById('view');
  const messageBox = document.getElementById('message');
  const endBox = document.getElementById('ended');
  const muteButton = document.getElementById('mute');
  const fullscreenButton = document.getElementById('fullscreen');
  const downloadLink = document.getElementById('download');

  function showMessage(text) {
    messageBox.textContent = messageBox.textContent ? messageBox.textContent + '\n' + text : text;
    messageBox.hidden = false;
  }

  // A fault of the page's own: said on the page and in the console, as the command line would.
  function fail(text) {
    const line = program + ': ' + text;
    console.error(line);
    showMessage(line);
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

  function drawView() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(view.clientWidth * ratio));
    const height = Math.max(1, Math.round(view.clientHeight * ratio));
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

  new ResizeObserver(() => {
    if (picturesDrawn > 0) drawView();
  }).observe(view);

  // --- Keys -----------------------------------------------------------------------------
  const keys = [];
  // The program's sleep, which a key ends at once.
  let sleeping = null;
  function pushKey(key) {
    keys.push(key);
    if (sleeping) sleeping();
  }
  let audioStarter = () => {};

  function isPageControl(element) {
    return element instanceof Element && element.closest('button, a, input, select') !== null;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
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
    pushKey(event.key);
  });

  // On-screen buttons for touch screens: a tap is one key press, exactly as on a keyboard.
  const touchPad = document.getElementById('touch');
  if (touchPad) {
    touchPad.addEventListener('click', (event) => {
      const button = event.target instanceof Element ? event.target.closest('button') : null;
      if (!button || button.dataset.key === undefined) return;
      audioStarter();
      pushKey(button.dataset.key);
    });
    const showTouchPad = () => document.body.classList.add('touch');
    if (window.matchMedia('(pointer: coarse)').matches) showTouchPad();
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') showTouchPad();
    }, true);
  }

  // A control clicked with the mouse gives the focus back, so the next space goes to the game.
  document.addEventListener('click', (event) => {
    const control = event.target instanceof Element ? event.target.closest('button') : null;
    if (control && event.detail > 0) control.blur();
  });
  window.addEventListener('pointerdown', () => audioStarter(), true);

  // --- Sound ----------------------------------------------------------------------------
  // The program renders its tones itself (the same tone stream as the window); the page only
  // plays the samples at the audio frames they are stamped with.
  let audioContext = null;
  let playBlock = null;
  let speakerPlaying = false;  // the speaker's node has begun to take samples
  let muted = false;
  // How long the start waits for a speaker that may play at once (autoplay allowed).
  const kSpeakerStartMs = 300;

  // A running audio device costs CPU even in silence: after a while without sound it is
  // suspended, and the next key or tap (which comes before almost every tone) resumes it.
  const kAudioIdleMs = 2000;
  const kResumeMs = 500;
  let lastSoundMs = 0;
  let resumingUntilMs = 0;
  function suspendIdleAudio() {
    if (audioContext && audioContext.state === 'running' &&
        performance.now() - lastSoundMs > kAudioIdleMs) {
      audioContext.suspend().catch(() => {});
    }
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
      return Promise.resolve();
    }
    try {
      audioContext = new AudioContextClass({ latencyHint: 'interactive' });
    } catch (error) {
      console.warn(program + ': no audio (' + error + '); running silent');
      return Promise.resolve();
    }
    // Browsers start audio only after a user gesture; until then the program runs silent.
    audioStarter = () => {
      if (audioContext.state !== 'suspended') return;
      // Samples handed over while the device wakes play as soon as it runs.
      resumingUntilMs = performance.now() + kResumeMs;
      audioContext.resume().catch(() => {});
    };
    const useScriptProcessor = () => {
      const queue = new SampleQueue();
      const node = audioContext.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (event) => {
        speakerPlaying = true;
        const startFrame = Math.round(event.playbackTime * audioContext.sampleRate);
        queue.fill(event.outputBuffer.getChannelData(0), startFrame);
      };
      node.connect(audioContext.destination);
      playBlock = (startFrame, samples) => queue.add(startFrame, samples);
    };
    if (!audioContext.audioWorklet) {
      useScriptProcessor();
      return Promise.resolve();
    }
    return audioContext.audioWorklet.addModule('audio-worklet.js').then(() => {
      const node = new AudioWorkletNode(audioContext, 'morvax-speaker',
                                        { numberOfInputs: 0, outputChannelCount: [1] });
      node.connect(audioContext.destination);
      playBlock = (startFrame, samples) => node.port.postMessage({ startFrame, samples });
      // Where the browser lets audio play at once, the program starts once the speaker plays,
      // so its first tones are heard; otherwise it starts silent at once.
      return new Promise((resolve) => {
        node.port.onmessage = (event) => {
          if (event.data.playing === undefined) return;
          speakerPlaying = true;
          resolve();
        };
        if (audioContext.state !== 'running') resolve();
        setTimeout(resolve, kSpeakerStartMs);
      });
    }, (error) => {
      console.warn(program + ': no audio worklet (' + error + '); using a script processor');
      useScriptProcessor();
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
      const running = audioContext && speakerPlaying &&
        (audioContext.state === 'running' || performance.now() < resumingUntilMs);
      return running && !muted ? audioContext.sampleRate : 0;
    },
    audioFrame() {
      return Math.floor(audioContext.currentTime * audioContext.sampleRate);
    },
    playSamples(startFrame, samples) {
      lastSoundMs = performance.now();
      playBlock(startFrame, samples.slice());
    },
    ended() {
      endBox.hidden = false;
      document.getElementById('restart').focus();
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
  document.getElementById('restart').addEventListener('click', () => location.reload());

  // --- Start ----------------------------------------------------------------------------
  function start() {
    if (typeof WebAssembly !== 'object') {
      fail('this browser cannot run WebAssembly, which the game needs');
      return;
    }
    const parameters = new URLSearchParams(location.search);
    for (const name of parameters.keys()) {
      if (!kKnownParameters.includes(name)) {
        fail('unknown URL parameter "' + name + '" (known: ' + kKnownParameters.join(', ') + ')');
        return;
      }
    }
    const args = [];
    const trace = parameters.has('trace');
    if (trace) args.push('--trace', '/dev/stdout');
    // The page's mute, not --mute, which would keep the sound off for the whole run.
    if (parameters.has('mute')) setMuted(true);
    const playUrl = parameters.get('play');
    if (parameters.has('play') && !playUrl) {
      fail('?play needs the address of a recording');
      return;
    }
    if (parameters.has('fast')) {
      if (!playUrl) {
        fail('?fast plays a recording on a virtual clock and needs ?play=');
        return;
      }
      window.morvaxPage.fast = true;
    }
    // The recording's file name on the program's side: its own name where that is plain.
    let playPath = null;
    if (playUrl) {
      playPath = /^[\w][\w.\/-]*$/.test(playUrl) && !playUrl.includes('..') ? playUrl
                                                                              : 'recording.rec';
      args.push('--play', playPath);
    } else {
      args.push('--record', program + '.rec');
    }
    const recording = playUrl ? fetch(playUrl).then((response) => {
      if (!response.ok) return null;  // the program then says it cannot read the file
      return response.text();
    }, () => null) : Promise.resolve(null);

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
        fail('the program stopped: ' + what);
        endBox.hidden = false;
      },
      onExit() {
        window.morvaxPage.ended();
      },
      onRuntimeInitialized() {
        Promise.all([recording, audioReady]).then(([text]) => {
          if (text !== null && playPath) {
            const folder = playPath.includes('/') ? playPath.slice(0, playPath.lastIndexOf('/')) : '';
            if (folder) Module.FS.mkdirTree(folder);
            Module.FS.writeFile(playPath, text);
          }
          Module.callMain(args);
        });
      },
    };
    const script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = () => fail('cannot load ' + script.src);
    document.body.appendChild(script);
    // Making the audio context takes tens of milliseconds of this thread: done while the
    // program's code loads, not after.
    const audioReady = setUpAudio();
  }

  start();
})();
