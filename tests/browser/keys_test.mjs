// Keys on the real clock: Pause and a hidden tab hold the machine, typed keys at the replay
// prompt, held keys and buttons repeat at the old PC's pace, keys of one's own.
// Usage: node keys_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { check, count, launch, openPage, origin, run, statusText, waitFor } from './support.mjs';

await run(async () => {
  // --- Pause and a hidden tab hold the machine: the clock stands, the sound stops ----------------
  {
    const context = await launch();
    const seen = await openPage(context, '?play=tests/fixtures/to_death.rec&fast&trace');
    const { page } = seen;
    await waitFor(() => seen.trace.includes('death'), 30000);
    const diedAt = Date.now();
    const at = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, diedAt + ms - Date.now())));
    const promptShown = () => page.evaluate(() => {
      const centre = document.getElementById('screen').getContext('2d').getImageData(320, 200, 1, 1).data;
      return centre[0] === 0 && centre[1] === 0 && centre[2] === 0xaa;
    });
    const blocks = () => page.evaluate(() => window.audioBlocks.length);
    const setVisibility = (state) => page.evaluate((state) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    // The funeral march takes 4 s; held twice for 2.5 s each, its prompt comes 5 s later.
    await at(500);
    await page.keyboard.press('Pause');
    await at(600);
    const bannerShown = await page.evaluate(() => !document.getElementById('paused').hidden);
    const pausedBlocks = await blocks();
    await at(3000);
    const pauseHeld = !await promptShown() && await blocks() === pausedBlocks;
    await page.keyboard.press('x');
    await at(3500);
    await setVisibility('hidden');
    await at(3600);
    const hiddenBlocks = await blocks();
    await at(6000);
    const hidingHeld = !await promptShown() && await blocks() === hiddenBlocks;
    await setVisibility('visible');
    await waitFor(promptShown, 15000);
    const promptMs = Date.now() - diedAt;
    check(bannerShown && pauseHeld, 'Pause holds the march: no sound, no picture, and the page says so');
    check(hidingHeld, 'a hidden tab holds it the same way');
    check(promptMs > 8000 && promptMs < 14000,
          `the march goes on after each hold: its prompt ${(promptMs / 1000).toFixed(1)} s after the death (4 s + 5 s held)`);
    check(!seen.trace.slice(seen.trace.indexOf('death')).includes('key x'),
          'the key that ends the pause is not typed');
    await page.close();
  }

  // --- Typed keys at the replay prompt ------------------------------------------------------
  {
    const context = await launch();
    // Into the stone at column 15 of room 1, on the virtual clock; the rest is typed live.
    const seen = await openPage(context, '?play=tests/fixtures/to_death.rec&fast&trace');
    const { page } = seen;
    check(await waitFor(() => seen.trace.includes('death'), 30000), 'the recording dies in room 1');
    const diedAt = Date.now();
    // The prompt follows the funeral march, which plays in real time, on a blue screen.
    const promptShown = await waitFor(() => page.evaluate(() => {
      const centre = document.getElementById('screen').getContext('2d').getImageData(320, 200, 1, 1).data;
      return centre[0] === 0 && centre[1] === 0 && centre[2] === 0xaa;
    }), 20000);
    check(promptShown, 'the replay prompt shows after the funeral march ' + (Date.now() - diedAt));
    // "ä" as a German keyboard types it (playwright's own keyboard knows only US keys).
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'ä', code: 'Quote', text: 'ä',
                                               unmodifiedText: 'ä', windowsVirtualKeyCode: 222 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'ä', code: 'Quote',
                                               windowsVirtualKeyCode: 222 });
    for (const key of ['b', 'Backspace', 'Enter']) await page.keyboard.press(key);
    check(await waitFor(() => seen.trace.some((line) => line.startsWith('line ')), 20000) &&
          seen.trace.includes('line ä'),
          'typed "ä", "b", Backspace and Enter give the line "ä": ' +
          seen.trace.filter((line) => line.startsWith('key ') || line.startsWith('line ')).slice(-5).join(', '));
    await page.close();
  }

  // --- Held keys and buttons repeat at the old PC's pace; keys of one's own ----------------------
  {
    const context = await launch([], { hasTouch: true, isMobile: true, viewport: { width: 844, height: 390 } });
    const intoRoom = async (query) => {
      const seen = await openPage(context, query);
      await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
      await seen.page.locator('#stage').tap();
      await waitFor(() => seen.trace.includes('intro'));
      for (const key of ['x', 'x', 'x', 'x', '-']) await seen.page.keyboard.press(key);
      await waitFor(() => seen.trace.includes('room 1'));
      return seen;
    };
    const walked = (seen) => count(seen.trace, 'key p');
    // A hold types the key, then repeats from 0.5 s on every 1 / 10.9 s. On a loaded machine
    // the hold lasts longer than asked (the messages take their time), so the keys expected
    // are those of the hold as sent: at least from the press's answer to the release's
    // sending, at most from the press's sending to the release's answer; 2 keys either side.
    const typed = (seconds) => 1 + Math.round(Math.max(0, seconds - 0.5) * 10.9);
    const hold = async (press, keep, release) => {
      const pressSent = Date.now();
      await press();
      const pressed = Date.now();
      await keep();
      const releaseSent = Date.now();
      await release();
      const released = Date.now();
      return { least: typed((releaseSent - pressed) / 1000) - 2, most: typed((released - pressSent) / 1000) + 2,
               seconds: ((releaseSent - pressed) / 1000).toFixed(2) };
    };
    // 1.5 s on "gehen ▶": 1 + 1.0 × 10.9 = 12 keys.
    const held = await intoRoom('?trace');
    const cdp = await context.newCDPSession(held.page);
    const walk = await held.page.locator('#touch button[data-key="p"]').boundingBox();
    const touchHold = await hold(
      () => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
        touchPoints: [{ x: walk.x + walk.width / 2, y: walk.y + walk.height / 2 }] }),
      () => held.page.waitForTimeout(1500),
      () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    await held.page.waitForTimeout(400);
    const touchSteps = walked(held);
    check(touchSteps >= touchHold.least && touchSteps <= touchHold.most,
          `a ${touchHold.seconds} s hold on "gehen ▶" types ${touchSteps} p ` +
          `(${touchHold.least} to ${touchHold.most}; 12 for 1.5 s)`);
    // A held key, whose browser repeats come every 30 ms, repeats at the same pace: 2 s give
    // 1 + ⌊1.5 × 10.9⌋ = 17 keys.
    const keyHold = await hold(
      () => cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'o', code: 'KeyO', text: 'o',
                                                 windowsVirtualKeyCode: 79 }),
      async () => {
        const heldFrom = Date.now();
        while (Date.now() - heldFrom < 2000) {
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'o', code: 'KeyO', text: 'o',
                                                     autoRepeat: true, windowsVirtualKeyCode: 79 });
          await held.page.waitForTimeout(30);
        }
      },
      () => cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'o', code: 'KeyO', windowsVirtualKeyCode: 79 }));
    await held.page.waitForTimeout(400);
    const keySteps = count(held.trace, 'key o');
    check(keySteps >= keyHold.least && keySteps <= keyHold.most,
          `a ${keyHold.seconds} s hold on "o" with the browser's repeats every 30 ms types ${keySteps} o ` +
          `(${keyHold.least} to ${keyHold.most}; 17 for 2 s)`);
    await held.page.close();

    // ?keys= maps keys of one's own, kept for the next visit; a bad entry is said, the rest works.
    const mapped = await intoRoom('?keys=Right:p,Links:o&trace');
    await waitFor(() => mapped.page.evaluate(() => !document.getElementById('notice').hidden));
    const notice = await mapped.page.evaluate(() => document.getElementById('notice').textContent);
    await mapped.page.keyboard.press('ArrowRight');
    await waitFor(() => walked(mapped) === 1);
    check(walked(mapped) === 1 && notice.includes('Links:o') && !notice.includes('Right:p'),
          `?keys=Right:p,Links:o: the right arrow walks, the bad entry is said: ${notice}`);
    await mapped.page.close();
    // Only the usable entries are kept: the same address again (a reload) and a visit without
    // ?keys= say nothing of the keys, and the right arrow still walks.
    const stored = await context.newPage();
    await stored.goto(origin + '/');
    const keptList = await stored.evaluate(() => localStorage.getItem('morvax-keys'));
    await stored.close();
    for (const query of ['?keys=Right:p,Links:o&trace', '?trace']) {
      const again = await intoRoom(query);
      await again.page.keyboard.press('ArrowRight');
      await waitFor(() => walked(again) === 1, 3000);
      const said = await again.page.evaluate(() => {
        const box = document.getElementById('notice');
        return box.hidden ? '' : box.textContent;
      });
      check(walked(again) === 1 && !said.includes('?keys=') && keptList === 'Right:p',
            `${query}: after the bad entry, the right arrow walks and nothing is said (kept: ` +
            `${JSON.stringify(keptList)}${said ? '; said: ' + said : ''})`);
      await again.page.close();
    }
    // The whole list counts, past 4095 bytes (of empty entries here) and after a NUL: the entry
    // at its end maps its key, and the one with the NUL is said.
    const long = await intoRoom('?keys=' + encodeURIComponent(','.repeat(5000) + 'Right:p,\0:o') + '&trace');
    await waitFor(() => long.page.evaluate(() => !document.getElementById('notice').hidden));
    const longNotice = await long.page.evaluate(() => document.getElementById('notice').textContent);
    await long.page.keyboard.press('ArrowRight');
    await waitFor(() => walked(long) === 1);
    check(walked(long) === 1 && longNotice.includes('\\x00'),
          `?keys= of 5000 bytes with a NUL: its last entry maps its key, the NUL is said: ${longNotice}`);
    await long.page.close();
    const kept = await intoRoom('?trace');
    await kept.page.keyboard.press('ArrowRight');
    await waitFor(() => walked(kept) === 1);
    check(walked(kept) === 1, 'the keys of one\'s own are kept for the next visit');
    await kept.page.close();
    await context.close();
  }

  // --- The page's own keys: a focused slider's arrows, the browser's F1, F5, F6 and F7 ------------
  {
    const context = await launch();
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await page.focus('#volume');
    await page.keyboard.press('ArrowLeft');
    await page.waitForTimeout(300);
    const volume = await page.evaluate(() => document.getElementById('volume').value);
    check(volume === '90' && seen.trace.length === 0,
          `the left arrow on the focused volume slider turns it down (${volume}) and starts nothing`);
    await page.evaluate(() => document.getElementById('volume').blur());
    await page.keyboard.press('x');
    await waitFor(() => seen.trace.includes('intro'));
    // Whether the page took the key from the browser: seen after the page's own listener.
    await page.evaluate(() => {
      window.keptFromBrowser = [];
      window.addEventListener('keydown', (event) => {
        window.keptFromBrowser.push(event.key + (event.defaultPrevented ? ' taken' : ' left'));
        event.preventDefault();  // no reload by F5 in the test
      });
    });
    for (const key of ['F1', 'F5', 'F6', 'F7', 'F8']) await page.keyboard.press(key);
    const kept = await page.evaluate(() => window.keptFromBrowser);
    check(JSON.stringify(kept) === JSON.stringify(['F1 left', 'F5 left', 'F6 left', 'F7 left', 'F8 taken']),
          'F1, F5, F6 and F7 stay the browser\'s (F5 reloads), F8 is the page\'s: ' + kept.join(', '));
    await context.close();
  }
});
