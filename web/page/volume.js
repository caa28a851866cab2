// Volume and mute. The window's controls in the program keep them while it runs (F8, F9, F10
// and the page's buttons go to it); the page shows them and keeps them in the browser's
// storage. Before the start and after the end the page steps them itself, on the same grid.
import { kAction, kKeyDown, pushEvent } from './events.js';
import { text } from './language.js';
import { state } from './state.js';
import { store, storedNumber } from './storage.js';

const kVolumeStep = 10;
const muteButton = document.getElementById('mute');
const volumeSlider = document.getElementById('volume');
const volumeShown = document.getElementById('volume-shown');
let volumePercent = 100;
let muted = false;
let urlMute = false;  // ?mute: muted for this visit, not kept
let soundChangedByPlayer = false;

// The kept volume and mute, and ?mute's, shown before the start.
export function restoreSound(mutedByUrl) {
  const volume = storedNumber('morvax-volume');
  if (volume !== null && Number.isInteger(volume) && volume >= 0 && volume <= 100) {
    volumePercent = Math.round(volume / kVolumeStep) * kVolumeStep;
  }
  muted = storedNumber('morvax-mute') === 1;
  urlMute = mutedByUrl;
  showSound(volumePercent, muted || urlMute);
}

// The volume and mute for the program: percent + 1000 when muted.
export function storedSound() {
  return volumePercent + (muted || urlMute ? 1000 : 0);
}

// The mute button's word again, in the page's language now.
export function showSoundAgain() {
  muteButton.textContent = muteButton.getAttribute('aria-pressed') === 'true'
    ? text('soundOn') : text('soundOff');
}

// Shows the volume and mute the program's controls now have; kept once the player set them.
export function showSound(volume, mute) {
  volumePercent = volume;
  muted = mute;
  muteButton.setAttribute('aria-pressed', String(muted));
  muteButton.textContent = muted ? text('soundOn') : text('soundOff');
  volumeSlider.value = String(volumePercent);
  volumeShown.textContent = volumePercent + ' %';
  if (soundChangedByPlayer) {
    soundChangedByPlayer = false;
    urlMute = false;
    store('morvax-volume', volumePercent);
    store('morvax-mute', muted ? 1 : 0);
  }
}

// A sound key went to the program: what it shows next is the player's and kept.
export function noteSoundChangedByPlayer() {
  soundChangedByPlayer = true;
}

// A sound control of the page: to the program while it runs, else done here.
export function soundAction(action, percent) {
  soundChangedByPlayer = true;
  if (state.running) {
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

export function setUpVolume() {
  muteButton.addEventListener('click', () => soundAction('mute'));
  volumeSlider.addEventListener('input', () => soundAction('volume', Number(volumeSlider.value)));
  // Once set, the slider gives the keys back to the game.
  volumeSlider.addEventListener('change', () => volumeSlider.blur());
}
