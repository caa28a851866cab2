// The settings that make the game playable by more people: texts read aloud, captions for the
// sounds, reduced flashes, walking without holding a key, a slower game. For a visit the URL's
// parameters decide (?speech=on|off, ?captions=on|off, ?flashes=reduced|full, ?walk=toggle|hold,
// ?speed=50..100); else what the player chose in the settings panel, kept in the browser; else
// all off, but reduced flashes where the browser asks for less motion. The program gets them
// as its options when it starts; walking and speed change live while it runs.
import { showNotice } from './cover.js';
import { kAction, pushEvent } from './events.js';
import { text } from './language.js';
import { followReducedMotion, prefersReducedMotion } from './preferences.js';
import { program, state } from './state.js';
import { storedText, storageRefused } from './storage.js';

const kStoredName = 'morvax-access';
export const kAccessParameters = ['speech', 'captions', 'flashes', 'walk', 'speed'];
export const kSlowestPercent = 50;

// Each setting's values as the URL and the store write them, and as the settings hold them.
const kValues = {
  speech: { on: true, off: false },
  captions: { on: true, off: false },
  flashes: { reduced: 'reduced', full: 'full' },
  walk: { toggle: 'toggle', hold: 'hold' },
};
// What the panel offers on each page: the notice has no figure to walk and nothing that flashes.
const kOffered = program === 'lesen' ? ['speech', 'captions', 'speed'] : kAccessParameters;
// Live while the program runs: the window's input policy switches these; the others are the
// program's options and take effect from its next start.
const kLive = ['walk', 'speed'];

function valueOf(name, written) {
  const plain = String(written).trim().toLowerCase();
  if (name === 'speed') {
    if (!/^\d{1,3}$/.test(plain)) return undefined;
    const percent = Number(plain);
    return percent >= kSlowestPercent && percent <= 100 ? percent : undefined;
  }
  // A bare ?speech or ?captions is on, as the page's other switches are.
  if (plain === '' && kValues[name].on === true) return true;
  return Object.hasOwn(kValues[name], plain) ? kValues[name][plain] : undefined;
}

function writtenOf(name, value) {
  if (name === 'speed') return String(value);
  return Object.keys(kValues[name]).find((written) => kValues[name][written] === value);
}

// What the player chose in the panel; kept here for the session where the browser keeps
// nothing (then said once).
let chosen = {};
let keptForSession = false;
let refusalSaid = false;

function readStored() {
  try {
    const stored = JSON.parse(storedText(kStoredName) || '{}');
    for (const name of kAccessParameters) {
      if (stored && Object.hasOwn(stored, name)) {
        const value = valueOf(name, stored[name]);
        if (value !== undefined) chosen[name] = value;
      }
    }
  } catch {
    // a value nobody could have written: the defaults
  }
}

function keepChosen() {
  const written = {};
  for (const [name, value] of Object.entries(chosen)) written[name] = writtenOf(name, value);
  try {
    localStorage.setItem(kStoredName, JSON.stringify(written));
    return;
  } catch {
    keptForSession = true;
  }
  // The page said at its start that it keeps nothing here; else it says so now, once.
  if (!refusalSaid) {
    refusalSaid = true;
    showNotice(text('accessSessionOnly'));
  }
}

// The URL's own values for this visit, and what it gave that cannot be used.
function fromAddress() {
  const parameters = new URLSearchParams(location.search);
  const values = {};
  const bad = [];
  for (const name of kAccessParameters) {
    if (!parameters.has(name)) continue;
    const value = valueOf(name, parameters.get(name));
    if (value === undefined) bad.push({ name, entry: name + '=' + parameters.get(name) });
    else values[name] = value;
  }
  return { values, bad };
}

const address = fromAddress();
readStored();

function defaults() {
  return { speech: false, captions: false, flashes: prefersReducedMotion() ? 'reduced' : 'full',
           walk: 'hold', speed: 100 };
}

// The settings as they hold for this visit: the URL's over the player's over the defaults.
export function accessSettings() {
  return { ...defaults(), ...chosen, ...address.values };
}

// The program's options for them, appended to its command line.
export function accessArguments() {
  const settings = accessSettings();
  const args = [];
  if (settings.speech) args.push('--speech');
  if (settings.captions) args.push('--show-captions');
  if (program === 'lesen') {
    if (settings.speed < 100) args.push('--speed', String(settings.speed));
    return args;
  }
  if (settings.flashes === 'reduced') args.push('--flashes', 'reduced');
  if (settings.walk === 'toggle') args.push('--walk', 'toggle');
  if (settings.speed < 100) args.push('--speed', String(settings.speed));
  return args;
}

// The settings as they were when the program started, for saying what a change does.
let startedWith = null;

export function accessProgramStarted() {
  startedWith = accessSettings();
}

// --- The settings panel ---------------------------------------------------------------------
const panel = document.getElementById('access');
const openButton = document.getElementById('access-open');
const effectLine = document.getElementById('access-effect');

function control(name) {
  return document.getElementById('access-' + name);
}

function showSpeed(percent) {
  document.getElementById('access-speed-shown').textContent = percent + ' %';
}

function showSettings() {
  const settings = accessSettings();
  for (const name of kOffered) {
    const input = control(name);
    if (name === 'speed') {
      input.value = String(settings.speed);
      showSpeed(settings.speed);
    } else if (name === 'flashes') {
      input.checked = settings.flashes === 'reduced';
    } else if (name === 'walk') {
      input.checked = settings.walk === 'toggle';
    } else {
      input.checked = settings[name];
    }
    // A setting the URL decides says so beside it.
    const fixed = document.getElementById('access-' + name + '-address');
    fixed.hidden = !Object.hasOwn(address.values, name);
    if (!fixed.hidden) fixed.textContent = text('accessFromAddress', name + '=' + writtenOf(name, address.values[name]));
  }
}

function valueOfControl(name) {
  const input = control(name);
  if (name === 'speed') return Number(input.value);
  if (name === 'flashes') return input.checked ? 'reduced' : 'full';
  if (name === 'walk') return input.checked ? 'toggle' : 'hold';
  return input.checked;
}

// Hands a live setting to the running program.
function applyLive(name, value) {
  if (!state.running) return;
  pushEvent(kAction, 0, name === 'walk' ? 'walk ' + value : 'speed ' + value);
}

function changed(name) {
  const value = valueOfControl(name);
  chosen[name] = value;
  keepChosen();
  // The player's choice takes over from the URL's for the rest of the visit.
  delete address.values[name];
  showSettings();
  if (kLive.includes(name)) {
    applyLive(name, value);
    effectLine.textContent = state.running ? text('accessNow') : '';
  } else if (startedWith !== null) {
    effectLine.textContent = startedWith[name] === value ? '' : text('accessNextStart');
  } else {
    effectLine.textContent = '';
  }
}

// While the panel is open the game is held, as a hidden tab holds it (a walk under way stops),
// and goes on when it closes.
let holdingGame = false;

function holdGame(hold) {
  if (hold === holdingGame || !state.running) return;
  holdingGame = hold;
  pushEvent(kAction, 0, hold ? 'hide' : 'show');
}

function openPanel(event) {
  // Opened by a click or tap, the focus goes back nowhere when it closes, so the next space is
  // the game's; opened by the keyboard, back to the button.
  if (event.detail > 0) openButton.blur();
  showSettings();
  effectLine.textContent = '';
  panel.showModal();
  holdGame(true);
}

// Where the browser keeps nothing, the address to start again with, which carries the settings
// chosen this visit; else null (the page's own address will do).
export function addressForNewStart() {
  if (!keptForSession && !storageRefused()) return null;
  if (Object.keys(chosen).length === 0) return null;
  const parameters = new URLSearchParams(location.search);
  for (const [name, value] of Object.entries(chosen)) parameters.set(name, writtenOf(name, value));
  return location.pathname + '?' + parameters.toString() + location.hash;
}

// Sets up the panel, and says once what the URL gave that cannot be used.
export function setUpAccess() {
  refusalSaid = storageRefused();
  if (address.bad.length > 0) {
    showNotice(address.bad.map(({ name, entry }) =>
      text('accessBadValue', entry, text('accessAllowed')[name])).join('\n'));
  }
  if (!panel) return;
  for (const name of kAccessParameters) {
    const row = document.getElementById('access-' + name + '-row');
    if (row) row.hidden = !kOffered.includes(name);
  }
  for (const name of kOffered) {
    const input = control(name);
    input.addEventListener('change', () => changed(name));
    if (name === 'speed') input.addEventListener('input', () => showSpeed(Number(input.value)));
  }
  openButton.addEventListener('click', openPanel);
  // Closing, the focus leaves the panel at once and the game goes on: a key pressed right after
  // is the game's, never a switch's of the closed panel nor the end of a hold. (Opened by the
  // keyboard, the focus goes back to the button.)
  const letGoOfFocus = () => {
    if (panel.contains(document.activeElement)) document.activeElement.blur();
    holdGame(false);
  };
  panel.addEventListener('close', () => holdGame(false));
  panel.addEventListener('cancel', letGoOfFocus);
  panel.querySelector('form').addEventListener('submit', letGoOfFocus);
  // A click on the dark round the panel closes it.
  panel.addEventListener('click', (event) => {
    if (event.target !== panel) return;
    letGoOfFocus();
    panel.close();
  });
  // The default follows the browser's wish as it changes.
  followReducedMotion(() => {
    if (panel.open) showSettings();
  });
}

// The panel's texts follow the page's language.
export function showAccessAgain() {
  if (panel && panel.open) showSettings();
}
