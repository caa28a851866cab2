// The speaker. The program renders its tones itself (the same tone stream as the window); the
// page only plays the samples at the audio frames they are stamped with.
import { showMessage, showNotice } from './cover.js';
import { text } from './language.js';
import { program, state } from './state.js';
import { storedSound } from './volume.js';

let audioContext = null;
let playBlock = null;
let speakerPlaying = false;  // the speaker's node has begun to take samples
let speakerStarted = () => {};
// Said on the picture while the browser keeps the sound off: one tap or key turns it on.
const soundOffBadge = document.getElementById('sound-off');
let held = false;  // the machine is held (Pause, a hidden tab): the device stands
// How long the start waits for the speaker to play, so the first tones are heard.
const kSpeakerStartMs = 200;

// A running audio device costs CPU even in silence: after a while without sound the page
// suspends it, and wakes it for the next tone (the program says when one comes) or at the
// next key or tap. A device the page suspended itself counts as there: tones keep coming.
// The device takes its time to suspend or resume, and a resume asked for while a suspend is
// under way would find it still running and do nothing: one change at a time, each from the
// state the last one left (settleDevice).
const kAudioIdleMs = 2000;
const kResumeMs = 500;
// A resume the browser refuses (no input yet) never finishes: the next input asks again.
const kRefusedResumeMs = 1000;
let lastSoundMs = 0;
let resumingUntilMs = 0;
let idleSuspended = false;
let deviceWanted = 'running';
let deviceChanging = false;

function later(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function settleDevice() {
  if (deviceChanging) return;
  deviceChanging = true;
  try {
    while (audioContext.state !== 'closed' && audioContext.state !== deviceWanted) {
      if (deviceWanted === 'suspended') {
        await audioContext.suspend();
        continue;
      }
      const resumed = await Promise.race([audioContext.resume().then(() => true),
                                          later(kRefusedResumeMs).then(() => false)]);
      if (!resumed) break;
    }
  } catch {
    // a device that cannot change stays as it is; the next tone or input tries again
  } finally {
    deviceChanging = false;
  }
}

export function suspendIdleAudio() {
  if (audioContext && !held && deviceWanted === 'running' && audioContext.state === 'running' &&
      speakerPlaying && performance.now() - lastSoundMs > kAudioIdleMs) {
    idleSuspended = true;
    deviceWanted = 'suspended';
    settleDevice();
  }
}

function wakeAudio() {
  if (!audioContext || held) return;
  if (deviceWanted === 'running' && audioContext.state === 'running') return;
  // Samples handed over while the device wakes play as soon as it runs; it stays awake for
  // the tone that woke it, however long the silence before was.
  resumingUntilMs = performance.now() + kResumeMs;
  lastSoundMs = performance.now();
  idleSuspended = false;
  deviceWanted = 'running';
  settleDevice();
}

// The player's input (a key, a click, the end of a tap: what the browser counts as the user's
// activation) lets the browser start the sound; until then the program runs silent.
export function startAudio() {
  if (!audioContext || held) return;
  if (deviceWanted === 'running' && deviceChanging) {
    // A resume the browser refused still waits: asked again now, with the input, it starts.
    audioContext.resume().catch(() => {});
    return;
  }
  wakeAudio();
}

// Pause or a hidden tab stops the device; going on wakes it.
export function holdSound(paused) {
  held = paused;
  if (!audioContext) return;
  if (paused) {
    deviceWanted = 'suspended';
    settleDevice();
  } else {
    wakeAudio();
  }
}

// The program has ended: nothing holds the device any more.
export function releaseHold() {
  held = false;
}

// The device's sample rate, or 0 while no samples would be heard.
export function audioRate() {
  const playing = audioContext && speakerPlaying && (audioContext.state === 'running' ||
    held || idleSuspended || performance.now() < resumingUntilMs);
  return playing ? audioContext.sampleRate : 0;
}

export function audioFrame() {
  return Math.floor(audioContext.currentTime * audioContext.sampleRate);
}

// A tone is coming: it counts as sound from now on, though its first samples may come a
// little later, and a device suspended in the silence wakes for it.
export function soundComing() {
  lastSoundMs = performance.now();
  if (idleSuspended) wakeAudio();
}

export function playSamples(startFrame, samples) {
  lastSoundMs = performance.now();
  playBlock(startFrame, samples.slice());
}

function speakerBegan() {
  if (speakerPlaying) return;
  speakerPlaying = true;
  speakerStarted();
  showSoundOff(false);
}

function showSoundOff(off) {
  if (!soundOffBadge) return;
  soundOffBadge.textContent = off ? text('noSoundYet') : '';
}

// The program has started: without a player's input before (a pad's button, ?autostart), or
// in a browser that refuses, the speaker does not play, and the page says so.
export function sayWhetherSoundIsOff() {
  const muted = storedSound() >= 1000;
  showSoundOff(audioContext !== null && !speakerPlaying && !muted && state.running);
}

export function setUpAudio() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) {
    console.warn(program + ': this browser has no WebAudio; running silent');
    showMessage(text('noSound'));
    return;
  }
  try {
    audioContext = new AudioContextClass({ latencyHint: 'interactive' });
  } catch (error) {
    console.warn(program + ': no audio (' + error + '); running silent');
    return;
  }
  const useScriptProcessor = () => {
    const queue = new SampleQueue();
    const node = audioContext.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (event) => {
      speakerBegan();
      const startFrame = Math.round(event.playbackTime * audioContext.sampleRate);
      queue.fill(event.outputBuffer.getChannelData(0), startFrame);
    };
    node.connect(audioContext.destination);
    playBlock = (startFrame, samples) => queue.add(startFrame, samples);
  };
  if (!audioContext.audioWorklet) {
    // Browsers give the worklet only to secure pages (https, localhost): a phone on the local
    // network's http:// gets the older, deprecated way, and the page says so.
    if (!window.isSecureContext) showNotice(text('oldAudio'));
    useScriptProcessor();
    return;
  }
  audioContext.audioWorklet.addModule('audio-worklet.js').then(() => {
    const node = new AudioWorkletNode(audioContext, 'morvax-speaker',
                                      { numberOfInputs: 0, outputChannelCount: [1] });
    node.connect(audioContext.destination);
    playBlock = (startFrame, samples) => node.port.postMessage({ startFrame, samples });
    node.port.onmessage = (event) => {
      if (event.data.playing === undefined) return;
      speakerBegan();
    };
  }, (error) => {
    console.warn(program + ': no audio worklet (' + error + '); using a script processor');
    useScriptProcessor();
  });
}

// Resolves once the speaker plays, or after kSpeakerStartMs: where the browser lets audio
// play (after the start input, or allowed at once), the program's first tones are heard.
export function speakerReady() {
  if (!audioContext || speakerPlaying) return Promise.resolve();
  return new Promise((resolve) => {
    speakerStarted = resolve;
    setTimeout(resolve, kSpeakerStartMs);
  });
}
