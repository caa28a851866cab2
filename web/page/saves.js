// The game's saves in the page: kept in the browser's storage (or for the session only, where
// the browser keeps nothing), listed in a small menu with their date and room, downloaded as
// files and loaded from files, so a save moves between the page and the programs. The save
// keys themselves (F2, F3 held, F4, and their touch buttons) go to the program as keys; the
// program asks the page to keep and hand out saves through `morvaxPage` (program.js).
import { offerFile } from './controls.js';
import { showNotice } from './cover.js';
import { kAction, pushEvent } from './events.js';
import { formatNumber, pageLanguage, text } from './language.js';
import { requestStart } from './start.js';
import { program, state } from './state.js';

const kPrefix = program + '-save:';
const kAutomaticName = program + '-autosave.save';
// A save of the run before a load: never the one F4 loads, so a second F4 does not undo the first.
const kBeforeLoadEnd = '-before-load.save';

// Where the browser keeps nothing (a private window, a frame that may not store), or stops
// keeping (full), the saves stay in this map for the session.
const sessionSaves = new Map();
let storageRefused = false;
let refusalSaid = false;
// The save the player chose to load (menu or file) and the one taken for the program.
let chosen = null;
let taken = null;
let list = null;

function probeStorage() {
  try {
    localStorage.setItem(kPrefix + 'probe', '1');
    localStorage.removeItem(kPrefix + 'probe');
    return true;
  } catch {
    return false;
  }
}

function sayRefusalOnce() {
  if (refusalSaid) return;
  refusalSaid = true;
  showNotice(text('savesSessionOnly'));
}

// Every save kept: { name, time, text }, the newest first.
function allSaves() {
  const saves = new Map(sessionSaves);
  if (!storageRefused) {
    try {
      for (let index = 0; index < localStorage.length; ++index) {
        const key = localStorage.key(index);
        if (!key || !key.startsWith(kPrefix) || key === kPrefix + 'probe') continue;
        const kept = JSON.parse(localStorage.getItem(key));
        if (kept && typeof kept.text === 'string') {
          saves.set(key.slice(kPrefix.length), { time: Number(kept.time) || 0, text: kept.text });
        }
      }
    } catch {
      // what could be read is listed
    }
  }
  return [...saves].map(([name, save]) => ({ name, ...save }))
    .sort((a, b) => b.time - a.time || (a.name < b.name ? 1 : -1));
}

function savedText(name) {
  const save = allSaves().find((each) => each.name === name);
  return save ? save.text : null;
}

export function hasSave(name) {
  return savedText(name) !== null;
}

// Keeps `text` as `name` (the automatic save replaces its own); false when not kept at all.
export function keepSave(name, saveText) {
  const entry = { time: Date.now(), text: saveText };
  let kept = false;
  if (!storageRefused) {
    try {
      localStorage.setItem(kPrefix + name, JSON.stringify(entry));
      kept = true;
    } catch {
      // full, or refused since: the session keeps it
    }
  }
  if (!kept) {
    sayRefusalOnce();
    sessionSaves.set(name, entry);
  }
  showList();
  return true;
}

// The save to load: the one chosen, or the newest but those kept before a load. Its text's
// length in UTF-8 bytes, or -1 when there is none.
export function takeSave(wantChosen) {
  let save = null;
  if (wantChosen) {
    save = chosen;
    chosen = null;
  } else {
    save = allSaves().find((each) => !each.name.endsWith(kBeforeLoadEnd)) || null;
  }
  if (!save) return -1;
  taken = { name: save.name, bytes: new TextEncoder().encode(save.text) };
  return taken.bytes.length;
}

export function copyTaken(setBytes, setName) {
  setBytes(taken.bytes);
  setName(taken.name);
  taken = null;
}

// What a save key did, said over the picture in the page's language.
export function savesSay(what, detail) {
  const kTextOf = {
    saved: 'savedAs', loaded: 'loadedFrom', noSave: 'noSaveToLoad', cannotLoad: 'cannotLoadSave',
    notKept: 'saveNotKept', notKeptBeforeLoad: 'notKeptBeforeLoad',
    nothingToRewind: 'nothingToRewind', rewinding: 'rewinding', countdown: 'countdown',
  };
  showNotice(what ? text(kTextOf[what], detail) : '', { alone: true });
}

// The room or screen a save was made in, from its "# place:" line.
function placeOf(saveText) {
  const match = /^# place: (.*)$/m.exec(saveText.slice(0, 4096));
  if (!match) return '';
  const room = /^room (\d+)$/.exec(match[1]);
  return room ? text('placeRoom', room[1]) : text('placeNames')[match[1]] || match[1];
}

function dateOf(time) {
  return new Date(time).toLocaleString(pageLanguage() === 'en' ? 'en-GB' : 'de-DE',
                                       { dateStyle: 'short', timeStyle: 'medium' });
}

// Loads `save` ({ name, text }): at once while the program runs, else it starts the program
// and loads it then. Once the program has ended there is nothing to load into.
function load(save) {
  if (state.started && !state.running) return;
  chosen = save;
  if (state.running) pushEvent(kAction, 0, 'load-chosen');
  else requestStart();
}

let listShown = '';

function showList() {
  if (!list) return;
  const saves = allSaves();
  // Built again only when it changes, so a button is never replaced under the pointer.
  const shown = JSON.stringify([pageLanguage(), state.started && !state.running,
                                ...saves.map((save) => save.name + ' ' + save.time)]);
  if (shown === listShown) return;
  listShown = shown;
  list.replaceChildren();
  if (saves.length === 0) {
    const none = document.createElement('li');
    none.textContent = text('savesNone');
    list.append(none);
  }
  for (const save of saves) {
    const item = document.createElement('li');
    const what = document.createElement('span');
    what.className = 'save-what';
    const kind = save.name === kAutomaticName ? text('autosaveName')
      : save.name.endsWith(kBeforeLoadEnd) ? text('beforeLoadName') : '';
    what.textContent = [dateOf(save.time), placeOf(save.text), kind].filter(Boolean).join(' · ');
    what.title = save.name + ' (' + formatNumber(save.text.length / 1024, 1) + ' KB)';
    const loadButton = document.createElement('button');
    loadButton.type = 'button';
    loadButton.className = 'save-load';
    loadButton.textContent = text('savesLoad');
    loadButton.disabled = state.started && !state.running;
    loadButton.addEventListener('click', () => load({ name: save.name, text: save.text }));
    const downloadButton = document.createElement('button');
    downloadButton.type = 'button';
    downloadButton.className = 'save-download';
    downloadButton.textContent = text('savesDownload');
    downloadButton.addEventListener('click', () => offerFile(save.name, save.text, 'text/plain'));
    item.append(what, ' ', loadButton, ' ', downloadButton);
    list.append(item);
  }
}

// The run so far as the automatic save, when anything was typed: the page is closed or
// hidden, and may never come back.
function keepAutomaticSave() {
  if (!state.running || !window.Module || !window.Module._morvaxSaveSoFar) return;
  const saveText = window.Module.UTF8ToString(window.Module._morvaxSaveSoFar());
  if (!saveText || /^# keys: 0 /m.test(saveText)) return;
  keepSave(kAutomaticName, saveText);
}

// The program runs: the list's loads work now, and a save chosen before the start is loaded.
export function savesProgramStarted() {
  if (!list) return;
  if (storageRefused) sayRefusalOnce();
  else if (hasSave(kAutomaticName)) showNotice(text('lastGameGoesOn'));
  showList();
  if (chosen) pushEvent(kAction, 0, 'load-chosen');
}

// The list follows the page's language.
export function showSavesAgain() {
  showList();
}

export function setUpSaves() {
  const menu = document.getElementById('saves');
  if (!menu) return;  // a program without saves
  storageRefused = !probeStorage();
  list = document.getElementById('saves-list');
  document.getElementById('saves-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    file.text().then((saveText) => load({ name: file.name, text: saveText }), () => {
      showNotice(text('cannotLoadSave', file.name));
    });
  });
  menu.addEventListener('toggle', showList);
  showList();
  window.addEventListener('pagehide', keepAutomaticSave);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepAutomaticSave();
  });
}
