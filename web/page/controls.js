// The page's controls under the stage: fullscreen, the screenshot, the recording's download,
// and the new start once the program has ended.
import { addressForNewStart } from './access.js';
import { kAction, pushEvent } from './events.js';
import { program, state } from './state.js';

const player = document.getElementById('player');
const fullscreenButton = document.getElementById('fullscreen');
const screenshotButton = document.getElementById('screenshot');
const downloadLink = document.getElementById('download');
const restartButton = document.getElementById('restart');

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (player.requestFullscreen) {
    player.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }
}

// Hands the player a file to save.
export function offerFile(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const save = document.createElement('a');
  save.href = url;
  save.download = name;
  document.body.appendChild(save);
  save.click();
  save.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The keys played so far; once the program has ended, the recording its run wrote into the
// page's files (the program's side is gone with it).
function recordingSoFar() {
  const { FS, UTF8ToString, _morvaxRecordingSoFar } = window.Module;
  if (state.running) return UTF8ToString(_morvaxRecordingSoFar());
  try {
    return FS.readFile(program + '.rec', { encoding: 'utf8' });
  } catch {
    return '';
  }
}

export function offerRecording() {
  state.recordingOffered = true;
  downloadLink.hidden = false;
}

export function enableScreenshot(enabled) {
  screenshotButton.disabled = !enabled;
}

export function setUpControls() {
  // A frame that does not allow fullscreen (no allow="fullscreen") gets no button that cannot work.
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', toggleFullscreen);
  screenshotButton.addEventListener('click', () => pushEvent(kAction, 0, 'screenshot'));
  downloadLink.addEventListener('click', (event) => {
    event.preventDefault();
    if (!state.recordingOffered) return;
    offerFile(program + '.rec', recordingSoFar(), 'text/plain');
  });
  // A new start begins at the top of the page, wherever the player had scrolled to.
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  restartButton.addEventListener('click', () => {
    window.scrollTo(0, 0);
    const address = addressForNewStart();
    if (address) location.assign(address);
    else location.reload();
  });
  // A control clicked with the mouse gives the focus back, so the next space goes to the game.
  document.addEventListener('click', (event) => {
    const control = event.target instanceof Element ? event.target.closest('button') : null;
    if (control && event.detail > 0) control.blur();
  });
}
