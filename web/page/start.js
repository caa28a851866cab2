// The program is loaded at once and started by the player's first key, click or tap, which
// also lets the browser start the sound and is not passed on; ?play and ?autostart start it
// as soon as it is loaded.
import { startAudio } from './sound.js';
import { wakeSpeech } from './speech.js';
import { state } from './state.js';

export function requestStart() {
  if (state.startWanted || state.failed) return;
  state.startWanted = true;
  performance.mark('morvax-start');
  startAudio();
  wakeSpeech();
  if (state.startProgram) state.startProgram();
}

// Page controls keep their keys and clicks: links, the volume, the buttons under the stage
// the saves' menu and the cover's.
export function isPageControl(element) {
  return element instanceof Element && element.closest('a, input, select, #controls, #saves, #cover button') !== null;
}
