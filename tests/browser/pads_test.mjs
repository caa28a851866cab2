// Game pads: a pad alone plays the intro, a death, the replay question and room 1; a pad
// connected in the middle of a game is used within 2 s, without a reload.
// Usage: node pads_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { check, count, launch, openPage, run, statusText, waitFor } from './support.mjs';

await run(async () => {
  // --- A game pad alone: the intro, a death, the replay question and room 1 ---------------------
  {
    const context = await launch();
    const page = await context.newPage();
    await page.addInitScript(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.fakePad = { id: 'Fake pad (STANDARD GAMEPAD)', index: 0, connected: true,
                         mapping: 'standard', buttons, axes: [0, 0, 0, 0], timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [window.fakePad, null, null, null] });
    });
    const seen = await openPage(context, '?trace', page);
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    const setButton = (index, pressed) => page.evaluate(([index, pressed]) => {
      window.fakePad.buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    }, [index, pressed]);
    const keyLines = () => seen.trace.filter((line) => line.startsWith('key ')).length;
    const frames = (n) => page.evaluate((n) => new Promise((resolve) => {
      const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
      next(n);
    }), n);
    // A tap on a button: down until the program has read a key, then up.
    const tap = async (index) => {
      const before = keyLines();
      await setButton(index, true);
      await waitFor(() => keyLines() > before, 3000);
      await setButton(index, false);
      await frames(2);
    };
    const kSouth = 0;
    const kEast = 1;
    const kRightShoulder = 5;
    const kRight = 15;
    await setButton(kSouth, true);
    await waitFor(() => seen.trace.includes('intro'));
    await setButton(kSouth, false);
    await frames(3);
    check(seen.trace.includes('intro') && keyLines() === 0, 'a pad\'s button starts the program, and is not passed to it');
    for (let i = 0; i < 4; ++i) await tap(kEast);
    check(seen.trace.includes('title'), 'any button goes on through the intro');
    await tap(kSouth);
    check(await waitFor(() => seen.trace.includes('room 1'), 3000), 'south chooses "Spiel starten"');
    // Held right, the figure walks into the stone at column 15.
    await setButton(kRight, true);
    const died = await waitFor(() => seen.trace.includes('death'), 5000);
    await setButton(kRight, false);
    check(died && count(seen.trace, 'key p') >= 13, `held right walks into the stone (${count(seen.trace, 'key p')} p)`);
    const prompt = () => page.evaluate(() => {
      const centre = document.getElementById('screen').getContext('2d').getImageData(320, 200, 1, 1).data;
      return centre[0] === 0 && centre[1] === 0 && centre[2] === 0xaa;
    });
    await waitFor(prompt, 15000);
    await tap(kSouth);
    const answered = await waitFor(() => seen.trace.includes('line j'), 5000);
    check(answered && await waitFor(() => count(seen.trace, 'room 1') === 2, 5000),
          'at the replay question south answers "j" and another round starts in room 1: ' +
          seen.trace.filter((line) => line.startsWith('line ')).join(', '));
    // Room 1 to its end as the winning recording walks it: right to walk, the right shoulder to jump.
    const room1 = 'ppppppppppppqppppqpppppppppppppppqpppppppppppppppppppppppqqpppp';
    for (const key of room1) await tap(key === 'p' ? kRight : kRightShoulder);
    check(await waitFor(() => seen.trace.includes('room 2'), 5000), 'the pad walks and jumps through room 1 into room 2');
    check(seen.errors.length === 0, 'no console error with the pad: ' + seen.errors.join(' | '));
    await context.close();
  }

  // --- A pad connected while the game runs, long after the start -------------------------------
  for (const wait of [3000, 7400]) {
    const context = await launch();
    const page = await context.newPage();
    await page.addInitScript(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.fakePad = { id: 'Fake pad (STANDARD GAMEPAD)', index: 0, connected: true,
                         mapping: 'standard', buttons, axes: [0, 0, 0, 0], timestamp: 0 };
      // Plugged in later: until then the browser knows no pad.
      window.padPlugged = false;
      Object.defineProperty(navigator, 'getGamepads', {
        value: () => [window.padPlugged ? window.fakePad : null, null, null, null],
      });
    });
    const seen = await openPage(context, '?trace', page);
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await page.keyboard.press('x');
    await waitFor(() => seen.trace.includes('intro'), 3000);
    for (let pressed = 1; pressed <= 4; ++pressed) {
      await page.keyboard.press('x');
      await waitFor(() => count(seen.trace, 'key x') === pressed, 3000);
    }
    await waitFor(() => seen.trace.includes('title'), 3000);
    await page.waitForTimeout(wait);
    // The pad comes with its south button held, which chooses "Spiel starten". The browser
    // says "gamepadconnected" when it finds it; a page not listening then hears nothing.
    const plugged = Date.now();
    await page.evaluate(() => {
      window.padPlugged = true;
      window.fakePad.buttons[0] = { pressed: true, touched: true, value: 1 };
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    const used = await waitFor(() => seen.trace.includes('room 1'), 5000);
    const usedMs = Date.now() - plugged;
    check(used && usedMs <= 2000,
          `a pad plugged in ${wait / 1000} s into the title is used after ${usedMs} ms (at most 2000): ` + seen.trace.filter((line) => !line.startsWith('frame')).slice(-8).join(', '));
    await context.close();
  }
});
