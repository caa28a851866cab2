// A touch screen: the first tap starts, the buttons type their keys, and keys tapped in the
// funeral march fill the replay line.
// Usage: node touch_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import {
  check, count, launch, openPage, run, screenPixels, statusText, waitFor,
} from './support.mjs';

await run(async () => {
  // --- A touch screen ---------------------------------------------------------------------------
  {
    const context = await launch([], { hasTouch: true, isMobile: true,
                                       viewport: { width: 412, height: 860 } });
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    // The first tap, on a button too, starts the program and is not passed to it.
    await page.locator('#touch button[data-key="x"]').tap();
    await waitFor(() => seen.trace.includes('intro'));
    await page.waitForTimeout(200);
    check(seen.trace.includes('intro') && !seen.trace.includes('key x'),
          'the first tap starts the program and does not reach it: ' + seen.trace.slice(0, 3).join(', '));
    // The key goes when the touch starts, not when it ends.
    const cdp = await context.newCDPSession(page);
    const weiter = await page.locator('#touch button[data-key="x"]').boundingBox();
    const point = { x: weiter.x + weiter.width / 2, y: weiter.y + weiter.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    const sentOnStart = await waitFor(() => count(seen.trace, 'key x') === 1, 3000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    check(sentOnStart, 'a button sends its key when the touch starts');
    const pad = await page.locator('#touch-move').boundingBox();
    const picture = await page.locator('#view').boundingBox();
    check(pad !== null && pad.height > 0, 'the on-screen buttons show on a touch screen');
    check(pad !== null && picture !== null && pad.y >= picture.y + picture.height - 0.5,
          'the buttons do not cover the picture');
    const tap = async (label, keyLine, times = 1) => {
      for (let i = 0; i < times; ++i) {
        const before = count(seen.trace, keyLine);
        await page.locator(`#touch button[data-key="${label}"]`).tap();
        await waitFor(() => count(seen.trace, keyLine) > before, 5000);
      }
    };
    await tap('x', 'key x', 3);
    await tap('-', 'key -');
    await waitFor(() => seen.trace.includes('room 1'));
    const screenBefore = await screenPixels(page, 0, 294, 640, 14);
    await tap('p', 'key p', 2);
    await page.waitForTimeout(200);
    const screenAfter = await screenPixels(page, 0, 294, 640, 14);
    check(seen.trace.includes('room 1') && count(seen.trace, 'key p') === 2,
          'taps on the buttons get from the intro into room 1 and walk: ' + seen.trace.filter((l) => l.startsWith('key') || l.startsWith('room') || l === 'title').join(', '));
    check(!screenBefore.equals(screenAfter), 'the figure moved on the ground row');
    check(seen.errors.length === 0, 'no console error on the touch screen: ' + seen.errors.join(' | '));
    await page.close();

    // Keys tapped during the funeral march wait in the type-ahead buffer and fill the replay
    // line; ⌫ takes them back, so a phone player can still answer "j".
    const dying = await openPage(context, '?play=tests/fixtures/to_death.rec&fast&trace');
    check(await waitFor(() => dying.trace.includes('death'), 30000), 'on the phone, the recording dies in room 1');
    const tapKey = (key) => dying.page.locator(`#touch button[data-key="${key}"]`).tap();
    for (let i = 0; i < 3; ++i) await tapKey('p');
    await waitFor(() => dying.page.evaluate(() => {
      const centre = document.getElementById('screen').getContext('2d').getImageData(320, 200, 1, 1).data;
      return centre[0] === 0 && centre[1] === 0 && centre[2] === 0xaa;
    }), 20000);
    for (const key of ['Backspace', 'Backspace', 'Backspace', 'j', 'Enter']) {
      const keys = dying.trace.filter((line) => line.startsWith('key ')).length;
      await tapKey(key);
      await waitFor(() => dying.trace.filter((line) => line.startsWith('key ')).length > keys, 3000);
    }
    await waitFor(() => dying.trace.some((line) => line.startsWith('line ')), 5000);
    const typed = dying.trace.filter((line) => line.startsWith('key ') || line.startsWith('line '));
    check(dying.trace.includes('line j') && count(typed.slice(-9), 'key p') === 3,
          'three p tapped in the march, three ⌫, "j" and Enter give the line "j": ' + typed.slice(-9).join(', '));
    await dying.page.close();
  }
});
