// The page as the program sees it: `morvaxPage`, which backends/web/web_backend.cpp calls.
import { clearCaptions, showCaption } from './captions.js';
import { showNotice } from './cover.js';
import { enableScreenshot, offerFile, offerRecording } from './controls.js';
import { sleepUntilEvent, takeEvent } from './events.js';
import { blackPicture, countPicturesDrawn, showPicture } from './picture.js';
import { encodePng } from './png.js';
import { audioFrame, audioRate, holdSound, playSamples, releaseHold, soundComing,
         suspendIdleAudio } from './sound.js';
import { keepKeyMapList } from './keys.js';
import { kHeight, kWidth, program, state } from './state.js';
import { copyTaken, hasSave, keepSave, savesSay, takeSave } from './saves.js';
import { endSpeech, openSpeech, speak } from './speech.js';
import { showSound, storedSound } from './volume.js';

const stage = document.getElementById('stage');
const pauseBanner = document.getElementById('paused');
const endBox = document.getElementById('ended');
const restartButton = document.getElementById('restart');

function showPause(paused) {
  pauseBanner.hidden = !paused || document.visibilityState === 'hidden';
  holdSound(paused);
}

function saveScreenshot(name, rgba) {
  encodePng(kWidth, kHeight, rgba).then((png) => offerFile(name, png, 'image/png'), (error) => {
    console.error(program + ': cannot make a screenshot: ' + error);
  });
}

function ended() {
  if (!endBox.hidden) return;
  state.running = false;
  releaseHold();
  pauseBanner.hidden = true;
  enableScreenshot(false);
  endSpeech();
  clearCaptions();
  document.body.classList.remove('running');
  blackPicture();
  endBox.hidden = false;
  // The button shows over the stage, where the player looks; focusing it scrolls nothing.
  // Only a stage scrolled partly out of sight comes back into it.
  restartButton.focus({ preventScroll: true });
  const box = endBox.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) stage.scrollIntoView({ block: 'nearest' });
}

export const morvaxPage = {
  fast: false,  // ?fast: the recording plays on a virtual clock
  sleep(ms, wakeUp) {
    suspendIdleAudio();
    sleepUntilEvent(ms, wakeUp);
  },
  takeEvent,
  storedSound,
  showSound,
  showPause,
  keyMapList: () => state.keyMapList,
  keepKeyMapList,
  notice: showNotice,
  saveScreenshot,
  show: showPicture,
  audioRate,
  audioFrame,
  soundComing,
  playSamples,
  ended,
  offerRecording,
  picturesDrawn: countPicturesDrawn,
  hasSave,
  keepSave,
  takeSave,
  copyTaken,
  savesSay,
  holdSound,
  openSpeech,
  speak,
  caption: showCaption,
};
