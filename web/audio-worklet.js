'use strict';
// The speaker's last step: blocks of samples, rendered by the program's tone stream and each
// stamped with the audio frame it starts at, played at exactly that frame. Loaded as an
// AudioWorklet module, and as a plain script for the ScriptProcessor fallback (page/sound.js).

class SampleQueue {
  constructor() {
    this.blocks = [];  // {startFrame, samples}, in order
  }

  add(startFrame, samples) {
    this.blocks.push({ startFrame, samples });
  }

  // Fills `out` with the samples of frames startFrame .. startFrame + out.length - 1; silence
  // where no block covers a frame. Blocks wholly in the past are dropped.
  fill(out, startFrame) {
    out.fill(0);
    const endFrame = startFrame + out.length;
    while (this.blocks.length > 0) {
      const first = this.blocks[0];
      if (first.startFrame + first.samples.length > startFrame) break;
      this.blocks.shift();
    }
    for (const block of this.blocks) {
      if (block.startFrame >= endFrame) break;
      const from = Math.max(startFrame, block.startFrame);
      const to = Math.min(endFrame, block.startFrame + block.samples.length);
      for (let frame = from; frame < to; ++frame) {
        out[frame - startFrame] = block.samples[frame - block.startFrame];
      }
    }
  }
}

if (typeof registerProcessor === 'function') {
  class MorvaxSpeaker extends AudioWorkletProcessor {
    // processorOptions.blocks may hand over the first blocks at once (an offline render).
    constructor(options) {
      super();
      this.queue = new SampleQueue();
      const blocks = (options && options.processorOptions && options.processorOptions.blocks) || [];
      for (const block of blocks) this.queue.add(block.startFrame, block.samples);
      this.port.onmessage = (event) => this.queue.add(event.data.startFrame, event.data.samples);
    }

    process(inputs, outputs) {
      // `currentFrame` is the audio frame of this render quantum's first sample.
      this.queue.fill(outputs[0][0], currentFrame);
      if (!this.playing) {
        // The page hands over samples only from now on: before, they would come too early.
        this.playing = true;
        this.port.postMessage({ playing: currentFrame });
      }
      return true;
    }
  }
  registerProcessor('morvax-speaker', MorvaxSpeaker);
}
