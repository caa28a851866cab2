// The sound: ?mute, a tone after a long silence, and the notice's tone run sample for sample
// against the native tone stream.
// Usage: node sound_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { execFileSync } from 'node:child_process';
import { check, count, launch, openAndStart, openPage, options, run, waitFor } from './support.mjs';

await run(async () => {
  // --- ?mute: silent until the page's button turns the sound on -------------------------------
  {
    const context = await launch();
    const seen = await openAndStart(context, '?mute&trace');
    const { page } = seen;
    await waitFor(() => seen.trace.includes('intro'));
    for (const key of ['x', 'x', 'x', 'x', '.']) await page.keyboard.press(key);
    await waitFor(() => seen.trace.includes('tone 50 1'));
    await page.waitForTimeout(300);
    const mutedBlocks = await page.evaluate(() => window.audioBlocks.length);
    await page.click('#mute');
    await page.keyboard.press(',');
    await waitFor(() => seen.trace.includes('tone 100 1'));
    check(mutedBlocks === 0 &&
          await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0), 3000),
          '?mute keeps the sound off until the page\'s button turns it on');
    await page.close();
  }

  // --- A tone after a long silence is heard, with no key to wake the sound ----------------------
  {
    const context = await launch();
    const seen = await openPage(context, '?play=idle.rec&trace');
    const { page } = seen;
    await waitFor(() => count(seen.trace, 'key x') === 4);
    await page.mouse.click(2, 2);  // lets the browser play sound; the page's header, no key
    const clicked = Date.now();
    await waitFor(() => seen.trace.includes('tone 50 1'), 20000);
    const silentMs = Date.now() - clicked;
    check(silentMs > 2500 && await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0), 3000),
          `a tone ${(silentMs / 1000).toFixed(1)} s after the last input and sound is played`);
    await page.close();
  }

  // --- The speaker: the notice's tone run, sample for sample ------------------------------------
  {
    const context = await launch();
    // One run of the notice page, started by a key press, which lets the browser play sound:
    // the samples its speaker plays for the underline's tones.
    const playNotice = async () => {
      const seen = await openAndStart(context, 'lesen.html?trace');
      const { page } = seen;
      const kTones = 28;  // the underline's, one per cell of the heading
      await waitFor(() => seen.trace.filter((line) => line.startsWith('tone ')).length === kTones, 15000);
      await page.waitForTimeout(400);
      // The blocks the program handed over, played by the page's own worklet offline.
      const played = await page.evaluate(async () => {
        const blocks = window.audioBlocks;
        const rate = window.morvaxPage.audioRate();
        if (blocks.length === 0) return { rate, samples: [] };
        const first = blocks[0].startFrame;
        const last = blocks[blocks.length - 1];
        const length = last.startFrame + last.samples.length - first;
        const offline = new OfflineAudioContext(1, length, rate);
        await offline.audioWorklet.addModule('audio-worklet.js');
        const node = new AudioWorkletNode(offline, 'morvax-speaker', {
          numberOfInputs: 0, outputChannelCount: [1],
          processorOptions: { blocks: blocks.map((block) => ({
            startFrame: block.startFrame - first, samples: new Float32Array(block.samples) })) },
        });
        node.connect(offline.destination);
        const buffer = await offline.startRendering();
        return { rate, samples: Array.from(buffer.getChannelData(0)) };
      });
      await page.close();
      const samples = played.samples;
      const begin = samples.findIndex((v) => v !== 0);
      let end = samples.length;
      while (end > 0 && samples[end - 1] === 0) --end;
      let crossings = 0;
      let previous = 0;
      for (let i = Math.max(begin, 0); i < end; ++i) {
        if (samples[i] === 0) continue;
        if (previous !== 0 && (samples[i] > 0) !== (previous > 0)) ++crossings;
        previous = samples[i];
      }
      return { rate: played.rate, samples, begin, crossings, errors: seen.errors,
               soundSamples: begin < 0 ? 0 : end - begin };
    };
    const matches = (run, reference) => run.soundSamples > 0 &&
      Math.abs(run.soundSamples - reference.soundSamples) <= 1 && run.crossings === reference.crossings &&
      reference.start.every((v, i) => Math.abs(run.samples[run.begin + i] - v) <= 1e-6);
    // The tones join only while the page wakes on time, as in the window: a machine that stalls
    // the page for longer than the stream's lead breaks a join, so the best of three runs counts.
    let run = null;
    let reference = null;
    let attempts = 0;
    while (attempts < 3) {
      ++attempts;
      run = await playNotice();
      reference = JSON.parse(execFileSync(options['tone-reference'], [String(run.rate)],
                                          { encoding: 'utf8' }));
      if (matches(run, reference)) break;
    }
    check(run.soundSamples > 0 && Math.abs(run.soundSamples - reference.soundSamples) <= 1,
          `the notice's tones last ${run.soundSamples} samples at ${run.rate} Hz, natively ` +
          `${reference.soundSamples} (run ${attempts})`);
    check(run.crossings === reference.crossings,
          `with ${run.crossings} zero crossings, natively ${reference.crossings}`);
    const startDiffers = reference.start.findIndex((v, i) => Math.abs(run.samples[run.begin + i] - v) > 1e-6);
    check(run.begin >= 0 && startDiffers < 0,
          `the first ${reference.start.length} samples equal the native tone stream's` +
          (startDiffers >= 0 ? ` (sample ${startDiffers} differs)` : ''));
    check(run.errors.length === 0, 'no console error on the notice page: ' + run.errors.join(' | '));
  }
});
