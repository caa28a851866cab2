// What the sounds mean, and what the picture shows by colour alone, in a strip below the
// picture (--show-captions, ?captions=on): the program names them ("[Donner]") in its
// language; the newest shows at the bottom, each for a few seconds, and the live region says it
// too. The strip is an element of its own: the picture and its screenshots stay as they are.
import { accessSettings } from './access.js';
import { announce } from './speech.js';

const strip = document.getElementById('captions');
const kShownMs = 4000;
const kMostShown = 3;

// Shown as the settings are at the page's start, and again when the program starts (the
// settings panel may have changed them before).
export function setUpCaptions() {
  const on = accessSettings().captions;
  document.body.classList.toggle('captions', on);
  strip.hidden = !on;
}

export function showCaption(text) {
  const line = document.createElement('p');
  line.textContent = text;
  strip.append(line);
  while (strip.childElementCount > kMostShown) strip.firstElementChild.remove();
  setTimeout(() => line.remove(), kShownMs);
  announce(text);
}

// The program has ended: its captions go with it.
export function clearCaptions() {
  strip.replaceChildren();
}
