// The program's texts read aloud in the page (--speech, ?speech=on): each text it would speak
// in a window goes to the browser's speech (Web Speech) in the game's language, a new screen
// cutting off what is still being said, and to a live region, which the player's own screen
// reader reads. The sounds' captions go to the live region too (captions.js). A browser without
// speech or without a voice for the language says so once; the live region goes on.
import { accessSettings } from './access.js';
import { showNotice } from './cover.js';
import { textIn } from './language.js';

const liveRegion = document.getElementById('spoken');
// The live region keeps the last few texts: a screen reader reads each as it is added.
const kKeptTexts = 4;
// A browser may list its voices only a while after the page asked for them, or never.
const kVoicesWaitMs = 2000;
const kVoiceLanguages = { de: 'de-DE', en: 'en-GB' };

let language = null;  // the game's, 'de' or 'en', once the program reads aloud
let speaking = false;  // the browser takes the texts
let refusalSaid = false;

export function announce(text) {
  const line = document.createElement('p');
  line.textContent = text;
  // The game's language, which a recording may make another than the page's.
  if (language) line.lang = language;
  liveRegion.append(line);
  while (liveRegion.childElementCount > kKeptTexts) liveRegion.firstElementChild.remove();
}

function hasVoice() {
  return speechSynthesis.getVoices().some((voice) => voice.lang.toLowerCase().startsWith(language));
}

// Until the browser has listed its voices the texts are spoken with the language alone; a
// browser that lists none for it stops speaking, and says so.
function checkVoices() {
  if (hasVoice()) return;
  let decided = false;
  const decide = () => {
    if (decided) return;
    decided = true;
    if (hasVoice()) return;
    speaking = false;
    speechSynthesis.cancel();
    showNotice(textIn(language, 'noVoice'));
  };
  speechSynthesis.addEventListener('voiceschanged', decide, { once: true });
  setTimeout(decide, kVoicesWaitMs);
}

// The program reads aloud from now on, in `code` ("de", "en").
export function openSpeech(code) {
  language = kVoiceLanguages[code] ? code : 'de';
  speaking = typeof speechSynthesis === 'object' && speechSynthesis !== null &&
             typeof SpeechSynthesisUtterance === 'function';
  if (!speaking) {
    showNotice(textIn(language, 'noSpeech'));
    return;
  }
  checkVoices();
}

// Chromium goes on speaking after the page is left or reloaded.
window.addEventListener('pagehide', () => {
  if (speaking) speechSynthesis.cancel();
});

export function speak(text, interrupt) {
  announce(text);
  if (!speaking) return;
  if (interrupt) {
    speechSynthesis.cancel();
    // Chromium with speech-dispatcher drops the first text given right after a cancel.
    speechSynthesis.speak(new SpeechSynthesisUtterance(''));
  }
  const utterance = new SpeechSynthesisUtterance(text);
  utterance.lang = kVoiceLanguages[language];
  // A page started without the player's tap or key (?play, ?autostart) may not speak yet.
  utterance.addEventListener('error', (event) => {
    if (event.error !== 'not-allowed' || refusalSaid) return;
    refusalSaid = true;
    showNotice(textIn(language, 'speechRefused'));
  });
  speechSynthesis.speak(utterance);
}

// Called with the player's first tap or key: some browsers speak only once a text was given
// them during one.
export function wakeSpeech() {
  if (!accessSettings().speech || typeof speechSynthesis !== 'object' || speechSynthesis === null ||
      typeof SpeechSynthesisUtterance !== 'function') {
    return;
  }
  speechSynthesis.speak(new SpeechSynthesisUtterance(''));
}

// The program has ended: nothing more of it is said.
export function endSpeech() {
  if (speaking) speechSynthesis.cancel();
  speaking = false;
}
