// Taps and clicks: the first one anywhere but on the page's own controls starts the program,
// and every one lets the browser start the sound; the on-screen buttons for touch screens
// send their key when the touch starts, and a held button repeats as a held key does.
import { kKeyDown, kKeyUp, kTouchIds, pushEvent } from './events.js';
import { isPageControl, requestStart } from './start.js';
import { startAudio } from './sound.js';
import { state } from './state.js';

function setUpTouchButtons(touchPad) {
  const buttons = [...touchPad.querySelectorAll('button[data-key]')];
  const buttonOf = (event) => {
    const button = event.target instanceof Element ? event.target.closest('button') : null;
    return button && button.dataset.key !== undefined ? button : null;
  };
  const release = (event) => {
    const button = buttonOf(event);
    if (!button || !button.classList.contains('held')) return;
    button.classList.remove('held');
    pushEvent(kKeyUp, kTouchIds + buttons.indexOf(button), button.dataset.key);
  };
  touchPad.addEventListener('pointerdown', (event) => {
    const button = buttonOf(event);
    if (!button) return;
    event.preventDefault();  // no focus, no text selection, no emulated mouse events
    if (!state.running) return;  // the first tap starts the program (below) and is not passed on
    button.classList.add('held');
    pushEvent(kKeyDown, kTouchIds + buttons.indexOf(button), button.dataset.key);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    touchPad.addEventListener(type, release);
  }
  // A long press must not open the browser's menu over the button.
  touchPad.addEventListener('contextmenu', (event) => event.preventDefault());
  const showTouchPad = () => document.body.classList.add('touch');
  if (window.matchMedia('(pointer: coarse)').matches) showTouchPad();
  window.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') showTouchPad();
  }, true);
}

export function setUpTouch() {
  const touchPad = document.getElementById('touch');
  if (touchPad) setUpTouchButtons(touchPad);
  // The browser lets the sound start with the player's activation: a mouse button's press,
  // but a touch's or a pen's end. The first tap starts the program there, with the sound.
  window.addEventListener('pointerdown', (event) => {
    startAudio();
    if (event.pointerType === 'mouse' && !state.started && !isPageControl(event.target)) requestStart();
  }, true);
  window.addEventListener('pointerup', (event) => {
    startAudio();
    if (event.pointerType !== 'mouse' && !state.started && !isPageControl(event.target)) requestStart();
  }, true);
  for (const type of ['touchend', 'click']) window.addEventListener(type, startAudio, true);
}
