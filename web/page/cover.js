// What the page says over the stage: loading, the start prompt, why the program cannot start,
// the program's own messages, and short notices over the picture.
import { program, state } from './state.js';

const statusLine = document.getElementById('status');
const messageBox = document.getElementById('message');
const noticeLine = document.getElementById('notice');
// A notice (a key of one's own that cannot be used) shows this long over the picture.
const kNoticeMs = 8000;
let noticeTimer = 0;

export function showCoverName() {
  document.getElementById('cover-name').textContent = document.querySelector('h1').textContent;
}

export function showMessage(text) {
  messageBox.textContent = messageBox.textContent ? messageBox.textContent + '\n' + text : text;
  messageBox.hidden = false;
}

// What the cover says until the program runs: loading, the start prompt, or why it cannot.
export function showStatus(text) {
  if (state.failed) return;
  statusLine.removeAttribute('aria-busy');
  statusLine.textContent = text;
}

// The bytes loaded so far: shown, but not read out each time (the region is busy until the
// next status).
export function showProgress(text) {
  if (state.failed) return;
  statusLine.setAttribute('aria-busy', 'true');
  statusLine.textContent = text;
}

// A fault that keeps the program from starting: said over the stage and in the console.
export function fail(text) {
  state.failed = true;
  console.error(program + ': ' + text);
  statusLine.textContent = text;
  statusLine.classList.add('fault');
  statusLine.setAttribute('role', 'alert');
}

// `alone`: the notice replaces what is shown (a countdown's next number); "" clears it.
export function showNotice(text, { alone = false } = {}) {
  if (alone && !text) {
    clearTimeout(noticeTimer);
    noticeLine.hidden = true;
    noticeLine.textContent = '';
    return;
  }
  console.warn(text);
  noticeLine.textContent = noticeLine.hidden || alone ? text : noticeLine.textContent + '\n' + text;
  noticeLine.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => {
    noticeLine.hidden = true;
    noticeLine.textContent = '';
  }, kNoticeMs);
}
