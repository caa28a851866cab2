// Game pads: their state goes to the program as it is, whenever it changes; the program's pad
// table says what each button types. The page looks at the pads only while one is there.
import { kPad, pushEvent } from './events.js';
import { requestStart } from './start.js';
import { state } from './state.js';

const kMostPads = 4;
const padStates = [];
let padsWatched = false;

// A pad's buttons as bits, and its first stick in thousandths: "5 -1000 0".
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
    const now = padState(pad);
    if (now === padStates[index]) continue;
    padStates[index] = now;
    if (!state.running) {
      // A pad's first button starts, as a key does; what is held meanwhile is not passed on.
      if (now.split(' ')[0] !== '0' && !state.started) requestStart();
      continue;
    }
    pushEvent(kPad, index, now);
  }
  padsWatched = any;
  if (any) requestAnimationFrame(watchPads);
}

function padFound() {
  if (!padsWatched) {
    padsWatched = true;
    requestAnimationFrame(watchPads);
  }
}

// Listening for pads makes the browser poll its devices, which costs more than the whole
// idle game: the page listens on the start screen, where a pad's button starts the game (and
// for a while after a start without it, by ?play or ?autostart); a pad found keeps being read.
const kPadListenAfterStartMs = 10000;

export function setUpPads() {
  window.addEventListener('gamepadconnected', padFound);
}

// The program has started, by the player's input or without it.
export function stopListeningForPads(startedByInput) {
  setTimeout(() => {
    if (!padsWatched) window.removeEventListener('gamepadconnected', padFound);
  }, startedByInput ? 0 : kPadListenAfterStartMs);
}
