// What the program takes from the page (backends/web/page_input.h): a key pressed or let go,
// with an id that tells keys apart, a pad's state, or one of the page's actions (its buttons,
// the tab hidden or shown). The window's keys (F8, F9, F10, Pause) go as keys and the
// program's window controls act on them.
import { state } from './state.js';

export const kKeyDown = 0;
export const kKeyUp = 1;
export const kAction = 2;
export const kPad = 3;
// Ids of the touch buttons' keys, after the keyboard's.
export const kTouchIds = 1000;

const events = [];
// The program's sleep, which an event ends at once.
let sleeping = null;

export function pushEvent(kind, id, name, repeat = false, code = '') {
  if (!state.running) return;
  events.push({ kind, id, name, repeat, code });
  if (sleeping) sleeping();
}

export function takeEvent() {
  return events.length > 0 ? events.shift() : null;
}

// Hands control back to the page for `ms` milliseconds, or until the next event.
export function sleepUntilEvent(ms, wakeUp) {
  const timer = setTimeout(() => {
    sleeping = null;
    wakeUp();
  }, ms);
  sleeping = () => {
    clearTimeout(timer);
    sleeping = null;
    wakeUp();
  };
}
