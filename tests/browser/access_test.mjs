// The settings panel as a player uses it, with real input: walking without holding switched on
// walks the figure on from one tap until another key, kept for the next visit and overridden by
// ?walk=hold for one; a slower game plays a recording in twice the time to the same trace; the
// browser's wish for less motion gives reduced flashes; a bad ?speed= is said and not used; the
// notice's panel offers only what the notice has.
// Usage: node access_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  centreOf, check, count, launch, native, openPage, options, rawClick, rawKey, rawTap, run,
  screenPixels, statusText, waitFor, withoutFrames, work,
} from './support.mjs';

// The command line the page started its program with, as its console says it.
function commandLineOf(seen) {
  return seen.messages.find((line) => /^(morvax|lesen) --/.test(line)) || '';
}

// Where the figure stands in room 1: the left edge of its white pixels on the floor's rows.
async function figureX(page) {
  const rgba = await screenPixels(page, 0, 285, 640, 30);
  let left = Infinity;
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] === 255 && rgba[i + 1] === 255 && rgba[i + 2] === 255) left = Math.min(left, (i / 4) % 640);
  }
  return left;
}

// Through the intro and the title menu into room 1 with raw keys.
async function intoRoom(seen, cdp) {
  await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
  await rawKey(cdp, 'x');
  await waitFor(() => seen.trace.includes('intro'), 20000);
  for (const key of ['x', 'x', 'x', 'x', '-']) {
    const before = count(seen.trace, 'key ' + key);
    await rawKey(cdp, key);
    await waitFor(() => count(seen.trace, 'key ' + key) > before, 10000);
  }
  return waitFor(() => seen.trace.includes('room 1'), 20000);
}

const kEscape = { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 };
const kTab = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 };
const kEnter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' };

async function rawPress(cdp, key) {
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
  const up = { ...key };
  delete up.text;
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...up });
}

await run(async () => {
  // --- Walking without holding, switched on in the panel while the game runs ------------------
  const context = await launch();
  {
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    const cdp = await context.newCDPSession(page);
    check(await intoRoom(seen, cdp), 'raw keys play into room 1');
    // The panel by the mouse; the walk switch; Escape closes it.
    const keysBefore = seen.trace.filter((line) => line.startsWith('key ')).length;
    await rawClick(cdp, await centreOf(cdp, '#access-open'));
    await waitFor(() => page.evaluate(() => document.getElementById('access').open), 3000);
    await rawClick(cdp, await centreOf(cdp, '#access-walk'));
    const effect = await page.evaluate(() => document.getElementById('access-effect').textContent);
    await rawPress(cdp, kEscape);
    const closed = await waitFor(() => page.evaluate(() => !document.getElementById('access').open), 3000);
    // Closed, it keeps no key: the space is the game's again (its lever key).
    await rawPress(cdp, { key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' ' });
    await waitFor(() => seen.trace.includes('key  '), 3000);
    const keysAfter = seen.trace.filter((line) => line.startsWith('key '));
    check(closed && effect === 'Gilt sofort.' && keysAfter.length === keysBefore + 1 && keysAfter.at(-1) === 'key  ',
          `the panel opens by a click, its walk switch says "${effect}", Escape closes it and never reaches the game, and the next space does (${keysAfter.at(-1)})`);
    // One tap of p: the figure walks on, step after step, until another key.
    const startX = await figureX(page);
    await rawKey(cdp, 'p');
    const positions = new Set();
    await waitFor(async () => {
      positions.add(await figureX(page));
      return count(seen.trace, 'key p') >= 8;
    }, 5000);
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('key x', seen.trace.lastIndexOf('key p')), 3000);
    const stoppedSteps = count(seen.trace, 'key p');
    const stoppedX = await figureX(page);
    await page.waitForTimeout(1500);
    const laterX = await figureX(page);
    check(positions.size >= 5 && stoppedX - startX >= 7 * 8,
          `one tap of p walks the figure on: from x ${startX} over ${positions.size} places to x ${stoppedX} (${stoppedSteps} steps)`);
    check(count(seen.trace, 'key p') === stoppedSteps && laterX === stoppedX && !seen.trace.includes('death'),
          `another key (x) stops it: still ${count(seen.trace, 'key p')} steps and x ${laterX} 1.5 s later`);
    check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));
    await page.close();
  }

  // --- Kept for the next visit; ?walk=hold decides for one visit -------------------------------
  {
    const seen = await openPage(context, '?trace');
    const cdp = await context.newCDPSession(seen.page);
    await intoRoom(seen, cdp);
    await rawKey(cdp, 'p');
    const walked = await waitFor(() => count(seen.trace, 'key p') >= 4, 5000);
    check(walked && commandLineOf(seen).includes('--walk toggle'),
          `the next visit walks on from a tap again (${commandLineOf(seen)})`);
    // Opening the panel holds the game, and the walk with it; closed, the game goes on standing.
    await rawClick(cdp, await centreOf(cdp, '#access-open'));
    await waitFor(() => seen.page.evaluate(() => document.getElementById('access').open), 3000);
    // What was on its way to the console before the hold has come.
    await seen.page.waitForTimeout(200);
    const linesAtOpen = seen.trace.length;
    const stepsAtOpen = count(seen.trace, 'key p');
    await seen.page.waitForTimeout(1000);
    const banner = await seen.page.evaluate(() => !document.getElementById('paused').hidden);
    const linesWhileOpen = seen.trace.length;
    await rawPress(cdp, kEscape);
    await seen.page.waitForTimeout(1000);
    await rawKey(cdp, 'q');
    await waitFor(() => seen.trace.includes('key q'), 3000);
    check(banner && linesWhileOpen === linesAtOpen && count(seen.trace, 'key p') === stepsAtOpen &&
          seen.trace.includes('key q'),
          `the open panel holds the game (nothing happens for 1 s, the Pause banner shows); closed, the walk has stopped (${stepsAtOpen} steps) and the next key plays`);
    await seen.page.close();

    const once = await openPage(context, '?trace&walk=hold');
    const onceCdp = await context.newCDPSession(once.page);
    await intoRoom(once, onceCdp);
    await rawKey(onceCdp, 'p');
    await once.page.waitForTimeout(1500);
    await rawClick(onceCdp, await centreOf(onceCdp, '#access-open'));
    const shown = await once.page.evaluate(() => ({
      walk: document.getElementById('access-walk').checked,
      note: document.getElementById('access-walk-address').textContent,
    }));
    check(count(once.trace, 'key p') === 1 && !commandLineOf(once).includes('--walk'),
          `with ?walk=hold a tap of p is one step (${count(once.trace, 'key p')}): ${commandLineOf(once)}`);
    check(!shown.walk && shown.note.includes('?walk=hold'),
          `the panel shows walking held for this visit and says why: "${shown.note}"`);
    await once.page.close();
  }

  // --- A browser that keeps nothing: the settings hold for the session, said once; speed live ---
  {
    const refusing = await launch();
    const page = await refusing.newPage();
    await page.addInitScript(() => {
      const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
      Object.defineProperty(window, 'localStorage', { get: refuse });
    });
    const seen = await openPage(refusing, '?trace', page);
    const cdp = await refusing.newCDPSession(page);
    await intoRoom(seen, cdp);
    await rawClick(cdp, await centreOf(cdp, '#access-open'));
    await rawClick(cdp, await centreOf(cdp, '#access-walk'));
    // The slider's left end: 50 %, live.
    const slider = await centreOf(cdp, '#access-speed');
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#access-speed' });
    const { model } = await cdp.send('DOM.getBoxModel', { nodeId });
    await rawClick(cdp, { x: model.border[0] + 2, y: slider.y });
    const shown = await page.evaluate(() => document.getElementById('access-speed-shown').textContent);
    await rawPress(cdp, kEscape);
    // At half speed the walk's repeats come after 1 s, then 5.45 a second: some 6 steps in 2 s
    // (at full speed 17, into the stone).
    await rawKey(cdp, 'p');
    await page.waitForTimeout(2000);
    const steps = count(seen.trace, 'key p');
    await rawKey(cdp, 'x');
    const refusals = seen.messages.filter((line) => line.includes('Einstellungen') &&
                                                    /nichts behalten|speichert hier nichts/.test(line));
    check(steps >= 4 && steps <= 9 && shown === '50 %' && !seen.trace.includes('death'),
          `the speed set to ${shown} while the game runs slows the walk at once: ${steps} steps in 2 s`);
    check(refusals.length === 1 && seen.errors.length === 0,
          `where the browser keeps nothing, the panel's switches hold for the session (the tap walked on) and that is said once: ${refusals.join(' | ')}`);
    await refusing.close();
  }

  // --- A bad ?speed= is said once and not used; the good ones beside it are ----------------------
  {
    const seen = await openPage(context, '?trace&speed=30&captions=on');
    const cdp = await context.newCDPSession(seen.page);
    await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
    const notice = await seen.page.evaluate(() => document.getElementById('notice').textContent);
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('intro'), 20000);
    const said = seen.messages.filter((line) => line.includes('?speed=30'));
    check(notice === 'Nicht benutzt: ?speed=30 (50 bis 100)' && said.length === 1 &&
          !commandLineOf(seen).includes('--speed') && commandLineOf(seen).includes('--show-captions') &&
          seen.errors.length === 0,
          `?speed=30 is said once ("${notice}") and not used, ?captions=on is: ${commandLineOf(seen)}`);
    await seen.page.close();
  }
  await context.close();

  // --- Half speed: the same recording in twice the time, the same trace -------------------------
  {
    const recording = path.join(options.source, 'tests/fixtures/win.rec');
    const traceFile = path.join(work, 'win.trace');
    native(['--headless', '--play', recording, '--trace', traceFile]);
    const nativeTrace = withoutFrames(fs.readFileSync(traceFile, 'utf8').trimEnd().split('\n'));
    const lastKey = nativeTrace.findLastIndex((line) => line.startsWith('key '));
    const played = {};
    for (const speed of [100, 50]) {
      const speedContext = await launch();
      const seen = await openPage(speedContext, '?play=tests/fixtures/win.rec&trace' +
                                  (speed < 100 ? '&speed=' + speed : ''));
      const times = [];
      seen.page.on('console', (message) => {
        if (message.text().startsWith('trace: ')) times.push(Date.now());
      });
      // From the first line (the intro) to the recording's last key.
      const done = await waitFor(() => withoutFrames(seen.trace).length > lastKey, 120000);
      const lines = [];
      let lastKeyAt = 0;
      seen.trace.forEach((line, index) => {
        if (line.startsWith('frame ')) return;
        if (lines.length === lastKey) lastKeyAt = times[index];
        lines.push(line);
      });
      played[speed] = { done, ms: lastKeyAt - times[0], lines: lines.slice(0, lastKey + 1),
                        commandLine: commandLineOf(seen) };
      await speedContext.close();
    }
    const expected = nativeTrace.slice(0, lastKey + 1);
    for (const speed of [100, 50]) {
      const { done, lines, ms } = played[speed];
      check(done && JSON.stringify(lines) === JSON.stringify(expected),
            `at ${speed} % the recording plays to the native trace (${lines.length} of ${expected.length} lines, ${ms} ms)`);
    }
    const ratio = played[50].ms / played[100].ms;
    check(ratio >= 1.8 && ratio <= 2.2 && played[50].commandLine.includes('--speed 50'),
          `?speed=50 takes ${ratio.toFixed(2)} times as long (${played[50].ms} ms against ${played[100].ms} ms)`);
  }

  // --- Half speed: the notice's tones last twice as long, at the same pitch -----------------------
  {
    const heard = {};
    for (const speed of [100, 50]) {
      const soundContext = await launch();
      const seen = await openPage(soundContext, 'lesen.html' + (speed < 100 ? '?speed=' + speed : ''));
      const cdp = await soundContext.newCDPSession(seen.page);
      await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
      await rawKey(cdp, 'x');
      // The tune is over after 1.5 s at full speed.
      await seen.page.waitForTimeout(5000);
      const blocks = await seen.page.evaluate(() => window.audioBlocks);
      const samples = new Map();
      for (const block of blocks) block.samples.forEach((value, i) => samples.set(block.startFrame + i, value));
      const frames = [...samples.keys()].sort((a, b) => a - b);
      const loud = frames.filter((frame) => Math.abs(samples.get(frame)) > 0.01);
      // The square wave's rises through zero: its pitch times its length.
      let rises = 0;
      for (const frame of frames) {
        if (samples.has(frame - 1) && samples.get(frame - 1) < 0 && samples.get(frame) >= 0) ++rises;
      }
      heard[speed] = { span: loud.length ? loud.at(-1) - loud[0] : 0, rises };
      await soundContext.close();
    }
    const longer = heard[50].span / heard[100].span;
    const pitch = (heard[50].rises / heard[50].span) / (heard[100].rises / heard[100].span);
    check(heard[100].span > 0 && longer >= 1.9 && longer <= 2.1 && Math.abs(pitch - 1) < 0.05,
          `at 50 % the notice's tune sounds ${longer.toFixed(2)} times as long, its pitch ×${pitch.toFixed(3)} ` +
          `(${heard[100].rises} and ${heard[50].rises} waves in ${heard[100].span} and ${heard[50].span} frames)`);
  }

  // --- Less motion asked for: reduced flashes, as the panel shows; else full ---------------------
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const motionContext = await launch([], { reducedMotion });
    const seen = await openPage(motionContext, '?trace');
    const cdp = await motionContext.newCDPSession(seen.page);
    await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('intro'), 20000);
    await rawClick(cdp, await centreOf(cdp, '#access-open'));
    const reducedShown = await seen.page.evaluate(() => document.getElementById('access-flashes').checked);
    const reduced = reducedMotion === 'reduce';
    check(commandLineOf(seen).includes('--flashes reduced') === reduced && reducedShown === reduced,
          `${reducedMotion}: flashes ${reduced ? 'reduced' : 'full'} (${commandLineOf(seen)}), the panel's switch ${reducedShown ? 'on' : 'off'}`);
    await motionContext.close();
  }

  // --- Touch: the panel by a tap, and a tap of "gehen ▶" walks on ---------------------------------
  {
    const phone = await launch([], { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
    const seen = await openPage(phone, '?trace');
    const cdp = await phone.newCDPSession(seen.page);
    await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
    await rawTap(cdp, await centreOf(cdp, '#stage'));
    await waitFor(() => seen.trace.includes('intro'), 20000);
    for (const key of ['x', 'x', 'x', 'x', '-']) {
      const before = count(seen.trace, 'key ' + key);
      await rawTap(cdp, await centreOf(cdp, `#touch button[data-key="${key}"]`));
      await waitFor(() => count(seen.trace, 'key ' + key) > before, 10000);
    }
    await waitFor(() => seen.trace.includes('room 1'), 20000);
    await rawTap(cdp, await centreOf(cdp, '#access-open'));
    await waitFor(() => seen.page.evaluate(() => document.getElementById('access').open), 3000);
    await rawTap(cdp, await centreOf(cdp, '#access-walk'));
    await rawTap(cdp, await centreOf(cdp, '#access-close'));
    await waitFor(() => seen.page.evaluate(() => !document.getElementById('access').open), 3000);
    await rawTap(cdp, await centreOf(cdp, '#touch button[data-key="p"]'));
    const walked = await waitFor(() => count(seen.trace, 'key p') >= 6, 5000);
    await rawTap(cdp, await centreOf(cdp, '#touch button[data-key="x"]'));
    check(walked, `on a phone the panel is tapped open and shut, and one tap of "gehen ▶" walks on (${count(seen.trace, 'key p')} steps)`);
    await phone.close();
  }

  // --- The notice: reading aloud, captions and speed ------------------------------------------------
  {
    const notice = await launch();
    const seen = await openPage(notice, 'lesen.html?speed=50&speech=on');
    const cdp = await notice.newCDPSession(seen.page);
    await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
    // By the keyboard: Tab to the button, Enter opens, Escape closes and the focus goes back.
    const focused = () => seen.page.evaluate(() => document.activeElement && document.activeElement.id);
    for (let tabs = 0; tabs < 20 && await focused() !== 'access-open'; ++tabs) await rawPress(cdp, kTab);
    await rawPress(cdp, kEnter);
    const opened = await waitFor(() => seen.page.evaluate(() => document.getElementById('access').open), 3000);
    const focusInside = await seen.page.evaluate(() => document.getElementById('access').contains(document.activeElement));
    const rows = await seen.page.evaluate(() => [...document.querySelectorAll('#access .access-row')]
      .filter((row) => row.getBoundingClientRect().height > 0).map((row) => row.id));
    await rawPress(cdp, kEscape);
    await waitFor(() => seen.page.evaluate(() => !document.getElementById('access').open), 3000);
    check(opened && focusInside && await focused() === 'access-open' && !seen.messages.some((line) => line.startsWith('lesen --')),
          'the keyboard reaches the panel: Tab to it, Enter opens it with the focus inside, Escape closes it, the program not started by them');
    await rawKey(cdp, 'x');
    await waitFor(() => commandLineOf(seen) !== '', 10000);
    check(JSON.stringify(rows) === JSON.stringify(['access-speech-row', 'access-captions-row', 'access-speed-row']) &&
          /^lesen .*--speech --speed 50$/.test(commandLineOf(seen)),
          `the notice's panel has ${rows.join(', ')}; its program gets them: ${commandLineOf(seen)}`);
    await notice.close();
  }
});
