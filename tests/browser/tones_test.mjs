// No tone lost to the sound's idle suspend: in the title menu, 40 arrow moves, each about 2 s
// after the last tone (1.9 to 2.4 s, where the page suspends the device in the silence), by
// raw keys on a desktop and raw taps on a phone at the same time; every tone's samples are
// played on time by the device.
// Usage: node tones_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import {
  addSoundProbe, centreOf, check, count, kPhonePortrait, launch, openPage, probed, rawKey,
  rawTap, run, waitFor,
} from './support.mjs';

const kTones = 40;
const tones = (seen) => seen.trace.filter((line) => line.startsWith('tone ')).length;

async function race(device, name, press) {
  const context = await launch([], device);
  const page = await context.newPage();
  await addSoundProbe(page);
  const seen = await openPage(context, '?trace', page);
  const cdp = await context.newCDPSession(page);
  await waitFor(() => probed(seen).includes('status Zum Starten eine Taste drücken oder tippen'), 15000);
  await press(cdp, 'x');
  await waitFor(() => seen.trace.includes('intro'), 5000);
  for (let pressed = 1; pressed <= 4; ++pressed) {
    await press(cdp, 'x');
    await waitFor(() => count(seen.trace, 'key x') === pressed, 5000);
  }
  let heard = 0;
  const lost = [];
  let lastToneAt = Date.now();
  for (let i = 0; i < kTones; ++i) {
    const gapMs = 1900 + (i * 137) % 500;
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, lastToneAt + gapMs - Date.now())));
    const before = tones(seen);
    const probeBefore = probed(seen).length;
    await press(cdp, i % 2 === 0 ? '.' : ',');
    await waitFor(() => tones(seen) > before, 3000);
    lastToneAt = Date.now();
    // Each block's verdict comes 300 ms after it was handed over.
    await new Promise((resolve) => setTimeout(resolve, 450));
    const verdicts = probed(seen).slice(probeBefore).filter((line) => line.startsWith('block sounding'));
    if (verdicts.length > 0 && verdicts.every((line) => line.endsWith('played'))) ++heard;
    else lost.push(`${i + 1} after ${gapMs} ms (${verdicts.join(', ') || 'no samples'})`);
  }
  check(heard === kTones, `${name}: ${heard} of ${kTones} tones heard about 2 s after the last` +
        (lost.length ? '; lost: ' + lost.join('; ') : ''));
  check(seen.errors.length === 0, `${name}: no console error: ` + seen.errors.join(' | '));
  await context.close();
}

await run(async () => {
  const kPhoneKeys = { x: '#touch-menu [data-key="x"]', '.': '#touch-menu [data-key="."]',
                       ',': '#touch-menu [data-key=","]' };
  await Promise.all([
    race({ viewport: { width: 1366, height: 768 } }, 'desktop, raw keys', (cdp, key) => rawKey(cdp, key)),
    race(kPhonePortrait, 'phone, raw taps', async (cdp, key) => {
      const point = await centreOf(cdp, kPhoneKeys[key]);
      await rawTap(cdp, point);
    }),
  ]);
});
