// The speaker. The program renders its tones itself (the same tone stream as the window); the
// page only plays the samples at the audio frames they are stamped with.
import { showMessage } from './cover.js';
import { program } from './state.js';

let audioContext = null;
let playBlock = null;
let speakerPlaying = false;  // the speaker's node has begun to take samples
let speakerStarted = () => {};
let held = false;  // the machine is held (Pause, a hidden tab): the device stands
// How long the start waits for the speaker to play, so the first tones are heard.
const kSpeakerStartMs = 200;

// A running audio device costs CPU even in silence: after a while without sound the page
// suspends it, and wakes it for the next tone (the program says when one comes) or at the
// next key or tap. A device the page suspended itself counts as there: tones keep coming.
const kAudioIdleMs = 2000;
const kResumeMs = 500;
let lastSoundMs = 0;
let resumingUntilMs = 0;
let idleSuspended = false;

export function suspendIdleAudio() {
  if (audioContext && !held && audioContext.state === 'running' && speakerPlaying &&
      performance.now() - lastSoundMs > kAudioIdleMs) {
    idleSuspended = true;
    audioContext.suspend().catch(() => {});
  }
}

function wakeAudio() {
  if (!audioContext || held || audioContext.state === 'running' && !idleSuspended) return;
  // Samples handed over while the device wakes play as soon as it runs; it stays awake for
  // the tone that woke it, however long the silence before was.
  resumingUntilMs = performance.now() + kResumeMs;
  lastSoundMs = performance.now();
  idleSuspended = false;
  audioContext.resume().catch(() => {});
}

// The player's input: browsers start audio only after a user gesture; until then the program
// runs silent.
export function startAudio() {
  if (audioContext && audioContext.state === 'suspended') wakeAudio();
}

// Pause or a hidden tab stops the device; going on wakes it.
export function holdSound(paused) {
  held = paused;
  if (!audioContext) return;
  if (paused) audioContext.suspend().catch(() => {});
  else wakeAudio();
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

// A tone is coming: a device suspended in the silence wakes for it.
export function soundComing() {
  if (idleSuspended) wakeAudio();
}

export function playSamples(startFrame, samples) {
  lastSoundMs = performance.now();
  playBlock(startFrame, samples.slice());
}

export function setUpAudio() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) {
    console.warn(program + ': this browser has no WebAudio; running silent');
    showMessage('Dieser Browser kann keinen Ton abspielen: das Spiel läuft ohne Ton.');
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
      speakerPlaying = true;
      speakerStarted();
      const startFrame = Math.round(event.playbackTime * audioContext.sampleRate);
      queue.fill(event.outputBuffer.getChannelData(0), startFrame);
    };
    node.connect(audioContext.destination);
    playBlock = (startFrame, samples) => queue.add(startFrame, samples);
  };
  if (!audioContext.audioWorklet) {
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
      speakerPlaying = true;
      speakerStarted();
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
