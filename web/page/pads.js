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
  else padsLeft();
}

// Listening for pads makes the browser poll its devices, which costs more than the whole idle
// game. While no pad is read the page listens in short looks, a quarter of a second in every
// one and a half: a pad connected at any time, its button pressed, is found within two seconds.
// On the start screen, where a pad's button starts the game, the page listens all the time.
// A pad found is read at every animation frame until no pad is left.
const kPadLookMs = 250;
const kPadLookEveryMs = 1500;
let lookTimer = 0;

function padFound() {
  if (padsWatched) return;
  padsWatched = true;
  clearTimeout(lookTimer);
  lookTimer = 0;
  requestAnimationFrame(watchPads);
}

function listen(on) {
  if (on) window.addEventListener('gamepadconnected', padFound);
  else window.removeEventListener('gamepadconnected', padFound);
}

function anyPad() {
  const pads = navigator.getGamepads ? [...navigator.getGamepads()] : [];
  return pads.some((pad) => pad && pad.connected);
}

// One look: listening for a while, then a glance at the pads the browser knows.
function look() {
  lookTimer = 0;
  if (padsWatched) return;
  listen(true);
  lookTimer = setTimeout(() => {
    lookTimer = 0;
    if (padsWatched) return;
    if (anyPad()) {
      padFound();
      return;
    }
    listen(false);
    lookTimer = setTimeout(look, kPadLookEveryMs - kPadLookMs);
  }, kPadLookMs);
}

// The pads are gone: the page looks for them again in short looks.
function padsLeft() {
  if (!lookTimer && state.started) look();
}

export function setUpPads() {
  listen(true);
}

// The program has started: from now on the page looks for pads in short looks.
export function lookForPads() {
  if (padsWatched) return;
  listen(false);
  clearTimeout(lookTimer);
  look();
}
