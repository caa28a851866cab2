// The keyboard. Keys go to the program by their place on the keyboard, numbered as they first
// come; the name they were pressed with goes with their release too.
import { toggleFullscreen } from './controls.js';
import { kKeyDown, kKeyUp, pushEvent } from './events.js';
import { isPageControl, requestStart } from './start.js';
import { startAudio } from './sound.js';
import { state } from './state.js';
import { forget, store, storedText } from './storage.js';
import { noteSoundChangedByPlayer, soundAction } from './volume.js';

const kModifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
                    'ScrollLock', 'Dead', 'Unidentified', 'Process'];
const kSoundKeys = { F8: 'mute', F9: 'quieter', F10: 'louder' };
const kBrowserKeys = ['F1', 'F5', 'F6', 'F7'];
const kSliderKeys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'];
const keyIds = new Map();
const heldKeys = new Map();

function keyIdOf(code) {
  if (!keyIds.has(code)) keyIds.set(code, keyIds.size + 1);
  return keyIds.get(code);
}

function keyDown(event) {
  startAudio();
  // A keyboard is there: the page shows its keys' table (hidden on touch screens until then).
  document.body.classList.add('keyboard');
  // The page's own keys never reach the program: F11 (and Alt+Enter, as in the window)
  // toggles fullscreen; F12, Tab and the browser's shortcuts stay the browser's.
  if (event.key === 'F11' || (event.altKey && !event.ctrlKey && event.key === 'Enter')) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (event.key === 'F12' || event.key === 'Tab') return;
  // An open dialog of the page (the settings) keeps every key: Escape closes it.
  if (document.querySelector('dialog[open]')) return;
  if (event.metaKey || (event.ctrlKey && !event.altKey) || (event.altKey && !event.ctrlKey)) {
    return;  // Ctrl+Alt together is AltGr, which types characters
  }
  // Enter and space act on a page control that has the focus; the arrows and the like move a
  // focused slider.
  if (isPageControl(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
  if (event.target instanceof HTMLInputElement && kSliderKeys.includes(event.key)) return;
  // F1, F5, F6 and F7 are no keys of the game or the window: the browser's (F5 reloads).
  if (kBrowserKeys.includes(event.key)) return;
  // Everything else is the program's; space and the arrows must not scroll the page.
  event.preventDefault();
  if (event.isComposing || kModifiers.includes(event.key)) return;
  if (!state.running) {
    // Before the start and after the end the page's sound keys still act; any other key
    // starts the program and is not passed to it.
    if (kSoundKeys[event.key]) {
      if (!event.repeat) soundAction(kSoundKeys[event.key]);
    } else if (!state.started && event.key !== 'Pause') {
      requestStart();
    }
    return;
  }
  if (kSoundKeys[event.key]) noteSoundChangedByPlayer();
  const id = keyIdOf(event.code || event.key);
  if (!event.repeat) heldKeys.set(id, event.key);
  pushEvent(kKeyDown, id, event.key, event.repeat, event.code || '');
}

function keyUp(event) {
  const id = keyIdOf(event.code || event.key);
  if (!heldKeys.has(id)) return;
  pushEvent(kKeyUp, id, heldKeys.get(id), false, event.code || '');
  heldKeys.delete(id);
}

export function setUpKeys() {
  document.addEventListener('keydown', keyDown);
  document.addEventListener('keyup', keyUp);
  // Keys let go in another window send no release here.
  window.addEventListener('blur', () => {
    for (const [id, name] of heldKeys) pushEvent(kKeyUp, id, name);
    heldKeys.clear();
  });
}

// The keys of one's own: ?keys= gives them ("Right:p,Left:o"), ?keys= empty forgets them;
// otherwise the ones kept last time count. The program says each entry it cannot use and hands
// back the usable ones (keepKeyMapList), which are what is kept, beside the list as it was
// given: the same ?keys= again (a reload) takes the kept ones, and says nothing again.
const kKeptKeys = 'morvax-keys';
const kGivenKeys = 'morvax-keys-given';

export function keyMapList(parameters) {
  const given = parameters.get('keys');
  if (given === '') {
    forget(kKeptKeys);
    forget(kGivenKeys);
  } else if (given !== null && given !== storedText(kGivenKeys)) {
    state.keyMapGiven = given;
    return given;
  }
  return storedText(kKeptKeys) || '';
}

export function keepKeyMapList(usable) {
  // A restart of the program reads them again, and says nothing again either.
  state.keyMapList = usable;
  if (state.keyMapGiven === null && usable === (storedText(kKeptKeys) || '')) return;
  store(kKeptKeys, usable);
  if (state.keyMapGiven !== null) store(kGivenKeys, state.keyMapGiven);
  state.keyMapGiven = null;
}
