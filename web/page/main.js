// The page around a program: it turns the URL's parameters into the program's command line,
// loads the program, starts it on the player's first input, hands it its keys, draws its
// pictures, plays its samples and says when it ended. The program reaches all of it through
// `morvaxPage` (program.js). A page opened as a file never gets here: unserved.js says why.
import { accessArguments, accessProgramStarted, kAccessParameters, setUpAccess,
         showAccessAgain } from './access.js';
import { setUpCaptions } from './captions.js';
import { fail, showCoverName, showMessage, showNotice, showStatus } from './cover.js';
import { enableScreenshot, setUpControls } from './controls.js';
import { kAction, pushEvent } from './events.js';
import { keyMapList, setUpKeys } from './keys.js';
import { languageArguments, setUpLanguage, text } from './language.js';
import { loadProgramScript, loadWasm } from './loading.js';
import { lookForPads, setUpPads } from './pads.js';
import { setUpOffline } from './offline.js';
import { setUpPicture } from './picture.js';
import { setUpPreferences } from './preferences.js';
import { morvaxPage } from './program.js';
import { fetchRecording } from './recording.js';
import { sayWhetherSoundIsOff, setUpAudio, speakerReady } from './sound.js';
import { savesProgramStarted, setUpSaves, showSavesAgain } from './saves.js';
import { requestStart } from './start.js';
import { program, state } from './state.js';
import { storageRefused } from './storage.js';
import { setUpTouch } from './touch.js';
import { restoreSound, setUpVolume, showSoundAgain } from './volume.js';

const kKnownParameters = ['play', 'continue', 'mute', 'trace', 'fast', 'autostart', 'keys', 'lang',
                          ...kAccessParameters];

// A switch of the URL (?mute, ?autostart, ?fast): on when named without a value, or with one
// that does not say no ("?mute=0" and "?autostart=no" are off).
function switchedOn(parameters, name) {
  if (!parameters.has(name)) return false;
  return !['0', 'false', 'no', 'nein', 'off', 'aus'].includes(parameters.get(name).trim().toLowerCase());
}

// The program's command line from the URL's parameters, or a fault's text.
function commandLine(parameters) {
  const args = [];
  if (parameters.has('trace')) args.push('--trace', '/dev/stdout');
  const playUrl = parameters.get('play');
  if (parameters.has('play') && !playUrl) {
    return { fault: text('playNeedsUrl') };
  }
  if (switchedOn(parameters, 'fast') && !playUrl) {
    return { fault: text('fastNeedsPlay') };
  }
  // ?continue= goes on from a save or recording, fetched as ?play='s, and plays on live.
  const continueUrl = playUrl ? null : parameters.get('continue');
  if (!playUrl && parameters.has('continue') && !continueUrl) {
    return { fault: text('continueNeedsUrl') };
  }
  const url = playUrl || continueUrl;
  if (!url) {
    args.push('--record', program + '.rec');
    return { args, playUrl: null, playPath: null };
  }
  // The recording's file name on the program's side: its own name where that is plain.
  const address = new URL(url, location.href);
  if (address.protocol !== 'data:' && address.pathname.endsWith('/')) {
    return { fault: text('playFolder', address.href) };
  }
  const name = address.pathname.split('/').pop();
  const plain = (text) => /^[\w][\w./-]*$/.test(text) && !text.includes('..');
  const playPath = plain(url) ? url : plain(name) ? name : 'recording.rec';
  if (playUrl) args.push('--play', playPath);
  else args.push('--continue', playPath, '--record', program + '.rec');
  return { args, playUrl: url, playPath, plays: playUrl !== null };
}

// Starts the program once the speaker plays (or soon after), at most once.
function startWith(args) {
  state.startProgram = () => {
    state.startProgram = () => {};
    showStatus('');
    speakerReady().then(() => {
      state.started = true;
      state.running = true;
      lookForPads();
      enableScreenshot(true);
      document.body.classList.add('running');
      sayWhetherSoundIsOff();
      // The language and the settings as the page has them when the program starts; the
      // console says what it was started with.
      const line = [...args, ...languageArguments(), ...accessArguments()];
      console.info(program + ' ' + line.join(' '));
      accessProgramStarted();
      setUpCaptions();
      window.Module.callMain(line);
      savesProgramStarted();
    });
  };
  if (state.startWanted) state.startProgram();
  else showStatus(text('startPrompt'));
}

// Emscripten's Module: the program's output, its end, and its code loaded by the page.
function programModule(line, recording) {
  const trace = line.args.includes('--trace');
  return {
    print(text) {
      if (trace) console.log('trace: ' + text);
      else console.log(text);
    },
    printErr(text) {
      console.error(text);
      showMessage(text);
    },
    onAbort(what) {
      showMessage(program + ': ' + text('aborted') + what);
      morvaxPage.ended();
    },
    onExit() {
      morvaxPage.ended();
    },
    instantiateWasm: loadWasm,
    onRuntimeInitialized() {
      // The site's worker once the program's code is here, so it keeps it from the browser's
      // cache rather than fetching it a second time.
      setUpOffline();
      recording.then((bytes) => {
        if (bytes !== null) {
          const { playPath } = line;
          const folder = playPath.includes('/') ? playPath.slice(0, playPath.lastIndexOf('/')) : '';
          try {
            if (folder) window.Module.FS.mkdirTree(folder);
            window.Module.FS.writeFile(playPath, bytes);
          } catch (error) {
            fail(text('cannotLoad', error.message || String(error)));
            return;
          }
        }
        startWith(line.args);
      }, () => {});
    },
  };
}

function load() {
  if (typeof WebAssembly !== 'object') {
    fail(text('noWebAssembly'));
    return;
  }
  const parameters = new URLSearchParams(location.search);
  const unknown = [...new Set(parameters.keys())].filter((name) => !kKnownParameters.includes(name));
  if (unknown.length > 0) {
    console.info(program + ': URL-Parameter ignoriert: ' + unknown.join(', ') +
                 ' (bekannt: ' + kKnownParameters.join(', ') + ')');
  }
  if (storageRefused()) {
    showNotice(text('storageRefused'));
  }
  // The page's mute, not --mute, which would keep the sound off for the whole run.
  state.keyMapList = keyMapList(parameters);
  restoreSound(switchedOn(parameters, 'mute'));
  const line = commandLine(parameters);
  if (line.fault) {
    fail(line.fault);
    return;
  }
  morvaxPage.fast = switchedOn(parameters, 'fast');
  const recording = line.playUrl ? fetchRecording(line.playUrl) : Promise.resolve(null);
  recording.catch((error) => fail(error.message));
  const startsAtOnce = line.plays === true || switchedOn(parameters, 'autostart');
  window.Module = programModule(line, recording);
  loadProgramScript();
  // Making the audio context takes tens of milliseconds of this thread: done while the
  // program's code loads, not after.
  setUpAudio();
  if (startsAtOnce) requestStart();
}

window.morvaxPage = morvaxPage;
setUpPreferences();
// The language first: the cover's name is the heading in it.
setUpLanguage(() => state.started, () => {
  showCoverName();
  showSoundAgain();
  showSavesAgain();
  showAccessAgain();
  if (state.startProgram && !state.started) showStatus(text('startPrompt'));
});
showCoverName();
setUpPicture();
setUpCaptions();
setUpKeys();
setUpTouch();
setUpPads();
// A hidden tab holds the machine as Pause does; showing it goes on.
document.addEventListener('visibilitychange', () => {
  pushEvent(kAction, 0, document.visibilityState === 'hidden' ? 'hide' : 'show');
});
setUpVolume();
setUpControls();
setUpSaves();
setUpAccess();
load();
