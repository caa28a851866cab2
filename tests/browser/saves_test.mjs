// The saves in the page, by real keys, taps and clicks: F2 keeps a save in the browser's storage,
// F4 goes on from it (the game it replaces kept first), a held F3 steps back, the countdown
// counts over the picture shown when it was let go and play goes on
// from the picture shown; the menu's download plays natively, a file loads; ?continue= goes
// on from a recording cut at a poll to the trace the native program gives; the automatic save
// of a closed page; a browser that keeps nothing.
// Usage: node saves_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  check, count, differingPixels, launch, native, openAndStart, openPage, options, run, screenPixels,
  statusText, waitFor, withoutFrames, work,
} from './support.mjs';

const noticeText = (page) => page.evaluate(() => {
  const notice = document.getElementById('notice');
  return notice.hidden ? '' : notice.textContent;
});
const storedSaves = (page) => page.evaluate(() => Object.keys(localStorage)
  .filter((key) => key.startsWith('morvax-save:')).map((key) => key.slice(12)).sort());

// The picture once it has stood still for half a second.
async function standingPicture(page) {
  let last = await screenPixels(page, 0, 0, 640, 350);
  for (let tries = 0; tries < 40; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const now = await screenPixels(page, 0, 0, 640, 350);
    if (now.equals(last)) return now;
    last = now;
  }
  return last;
}

// Keeps, in the page, the pictures the program hands it from a rewind's start to its countdown:
// the last one before the countdown is the picture on the screen when F3 was let go, the first
// of the countdown what play goes on from, with its number over it.
function watchRewind(context) {
  return context.addInitScript(() => {
    const watched = { rewinding: false, last: null, previous: null, atLetGo: null, countdown: null };
    window.rewindWatched = watched;
    let shared = null;
    Object.defineProperty(window, 'morvaxPage', {
      configurable: true,
      get() { return shared; },
      set(value) {
        shared = value;
        const show = value.show;
        const say = value.savesSay;
        value.show = (rgba) => {
          if (watched.rewinding && watched.countdown === null) {
            watched.previous = watched.last;
            watched.last = rgba.slice();
          }
          return show(rgba);
        };
        value.savesSay = (what, detail) => {
          if (what === 'rewinding') watched.rewinding = true;
          if (what === 'countdown' && watched.rewinding && watched.countdown === null) {
            watched.atLetGo = watched.previous;
            watched.countdown = watched.last;
          }
          return say(what, detail);
        };
      },
    });
  });
}

async function watchedPicture(page, which) {
  const text = await page.evaluate((which) => {
    const bytes = window.rewindWatched[which];
    if (!bytes) return null;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }, which);
  return text === null ? null : Buffer.from(text, 'base64');
}

// Where two RGBA pictures of 640 x 350 differ: how many pixels, and their box.
function difference(a, b) {
  const box = { pixels: 0, left: 640, top: 350, right: -1, bottom: -1 };
  for (let i = 0; i < 640 * 350; ++i) {
    if (a.readUInt32LE(4 * i) === b.readUInt32LE(4 * i)) continue;
    const [x, y] = [i % 640, Math.floor(i / 640)];
    box.pixels += 1;
    box.left = Math.min(box.left, x);
    box.right = Math.max(box.right, x);
    box.top = Math.min(box.top, y);
    box.bottom = Math.max(box.bottom, y);
  }
  return box;
}

async function pressAndSee(seen, key, line) {
  const before = count(seen.trace, line);
  await seen.page.keyboard.press(key);
  return waitFor(() => count(seen.trace, line) > before, 20000);
}

// Into room 1 and a few steps along.
async function intoRoom(seen) {
  await waitFor(() => seen.trace.includes('intro'), 20000);
  for (const key of ['x', 'x', 'x', 'x', '-']) await pressAndSee(seen, key, 'key ' + key);
  const inRoom = await waitFor(() => seen.trace.includes('room 1'), 20000);
  for (let i = 0; i < 3; ++i) await pressAndSee(seen, 'p', 'key p');
  return inRoom;
}

// Clicks the element's middle with the mouse, as a player does.
async function click(page, selector) {
  await page.locator(selector).first().scrollIntoViewIfNeeded();
  const box = await page.locator(selector).first().boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// The keys of `recording` after poll `afterPoll`, as a recording whose poll 1 is afterPoll + 1:
// what --play after --continue takes.
function keysAfter(recording, afterPoll) {
  const lines = [];
  let poll = 0;
  let last = 0;
  for (const line of recording.split('\n')) {
    const entry = /^\+(\d+)\s+(\S+)/.exec(line);
    if (!entry) continue;
    poll += Number(entry[1]);
    for (const key of entry[2].match(/\\x[0-9a-fA-F]{2}|\\.|./gu)) {
      poll += 1;
      if (poll <= afterPoll) continue;
      lines.push(`+${poll - afterPoll - last - 1} ${key}`);
      last = poll - afterPoll;
    }
  }
  return '# morvax key recording\n' + lines.join('\n') + '\n';
}

function nativeTrace(args) {
  const file = path.join(work, 'native.trace');
  fs.rmSync(file, { force: true });
  const result = native([...args, '--trace', file]);
  const lines = fs.existsSync(file) ? fs.readFileSync(file, 'utf8').trimEnd().split('\n') : [];
  return { ...result, lines: withoutFrames(lines) };
}

await run(async () => {
  // --- F2, F4, F3 by the keyboard, the touch buttons, the menu's download ----------------------
  {
    const context = await launch();
    await watchRewind(context);
    const seen = await openAndStart(context, '?trace');
    const page = seen.page;
    check(await intoRoom(seen), 'the game is in room 1: ' + withoutFrames(seen.trace).join(' | '));
    const atSave = await standingPicture(page);
    const saved = await pressAndSee(seen, 'F2', 'save');
    const names = await storedSaves(page);
    check(saved && names.length === 1 && /^morvax-\d{4}-\d\d-\d\d-\d{6}\.save$/.test(names[0]),
          'F2 keeps a save in the browser\'s storage: ' + names.join(', '));
    check((await noticeText(page)) === 'Gespeichert: ' + names[0], 'the page says "Gespeichert: NAME"');
    check(!seen.trace.includes('key F2'), 'F2 never reaches the game');
    const saveText = await page.evaluate((name) => JSON.parse(localStorage.getItem('morvax-save:' + name)).text,
                                         names[0]);
    const savedPoll = Number(/^# poll: (\d+)$/m.exec(saveText)?.[1]);
    check(/^# place: room 1$/m.test(saveText), 'the save names its room');

    // The menu lists it with its room; its download plays natively to the page's trace.
    await click(page, '#saves summary');
    const listed = await page.locator('#saves-list li').first().textContent();
    check(listed.includes('Raum 1'), 'the menu lists the save with its room: ' + listed);
    const downloading = page.waitForEvent('download');
    await click(page, '#saves-list .save-download');
    const download = await downloading;
    const downloaded = path.join(work, 'downloaded.save');
    await download.saveAs(downloaded);
    check(download.suggestedFilename() === names[0] && fs.readFileSync(downloaded, 'utf8') === saveText,
          'the menu downloads the save as its file');
    const played = nativeTrace(['--headless', '--play', downloaded]);
    const pageUpToSave = withoutFrames(seen.trace.slice(0, seen.trace.indexOf('save')));
    check(played.code === 0 && JSON.stringify(played.lines) === JSON.stringify(pageUpToSave),
          `the downloaded save plays natively to the page's trace up to the save (${played.lines.length} lines)` +
          (played.code === 0 ? '' : ': ' + played.err));

    // On, then F4: back at the saved picture, the replaced game kept first.
    for (let i = 0; i < 4; ++i) await pressAndSee(seen, 'p', 'key p');
    const moved = await standingPicture(page);
    const loaded = await pressAndSee(seen, 'F4', `load ${savedPoll}`);
    check(loaded && !moved.equals(atSave), `F4 loads the save: "load ${savedPoll}" in the trace`);
    let differing = -1;
    await waitFor(async () => {
      const now = await screenPixels(page, 0, 0, 640, 350);
      differing = now.equals(atSave) ? 0 : 1;
      return differing === 0;
    }, 5000);
    check(differing === 0, 'after F4 the page shows the picture of the save');
    const afterLoad = await storedSaves(page);
    check(afterLoad.length === 2 && afterLoad.some((name) => name.endsWith('-before-load.save')),
          'the game F4 replaced is kept first: ' + afterLoad.join(', '));
    check((await noticeText(page)).startsWith('Geladen: ' + names[0]), 'the page says what it loaded');
    check(await pressAndSee(seen, 'p', 'key p'), 'the game goes on after the load');

    // F3 held steps back, silent; let go, a countdown, then play goes on from the picture shown.
    for (let i = 0; i < 3; ++i) await pressAndSee(seen, 'p', 'key p');
    const beforeRewind = await standingPicture(page);
    await page.keyboard.down('F3');
    const rewinding = await waitFor(async () => (await noticeText(page)) === 'Zurückspulen …', 3000);
    const steppedBack = await waitFor(async () =>
      !(await screenPixels(page, 0, 0, 640, 350)).equals(beforeRewind), 5000);
    // Some steps further back; a picture standing still says nothing of the rewind's end, since
    // the player's pauses are kept as pictures too, so the one play goes on from is the one on
    // the screen when the countdown replaced it.
    await standingPicture(page);
    const linesHeld = seen.trace.length;
    await page.keyboard.press('p');  // typed while rewinding: dropped
    await page.keyboard.up('F3');
    const countdown = await waitFor(async () => (await noticeText(page)) === 'Weiter in 3', 3000);
    const resumed = await waitFor(() => seen.trace.slice(linesHeld).some((line) => line.startsWith('rewind ')), 5000);
    const countedDown = await waitFor(async () => (await noticeText(page)) === '', 5000);
    check(rewinding && steppedBack && countdown && resumed && countedDown,
          'a held F3 steps the picture back; let go, "Weiter in 3" counts down and the trace says rewind ' +
          JSON.stringify({ rewinding, steppedBack, countdown, resumed, countedDown }));
    const afterCountdown = await standingPicture(page);
    const shown = await watchedPicture(page, 'atLetGo');
    const counting = await watchedPicture(page, 'countdown');
    check(shown !== null && afterCountdown.equals(shown) && !shown.equals(beforeRewind),
          'play goes on from the picture shown when F3 was let go');
    // The countdown's number stands in the middle of that picture, and nothing else differs.
    const numbered = shown && counting ? difference(shown, counting) : null;
    check(numbered !== null && numbered.pixels > 0 && numbered.left >= 270 && numbered.right < 370 &&
          numbered.top >= 125 && numbered.bottom < 225,
          'the countdown counts over the picture play goes on from: ' + JSON.stringify(numbered));
    check(!seen.trace.slice(linesHeld).includes('key p'), 'a key typed while rewinding is dropped');
    check(await pressAndSee(seen, 'p', 'key p'), 'the figure walks on after the rewind');

    // The touch buttons send the save keys: F2 by a tap.
    const cdp = await context.newCDPSession(page);
    await page.evaluate(() => document.body.classList.add('touch'));
    const button = await page.locator('#touch button[data-key="F2"]').boundingBox();
    const point = { x: button.x + button.width / 2, y: button.y + button.height / 2 };
    const savesBefore = count(seen.trace, 'save');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    check(await waitFor(() => count(seen.trace, 'save') > savesBefore, 5000) &&
          (await storedSaves(page)).length === 3, 'the touch button "sichern" saves');
    check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));

    // The automatic save: the page closed keeps the game, the next visit offers it with F4.
    const pollNow = seen.trace.length;
    await page.goto('about:blank');
    const next = await openAndStart(context, '?trace');
    const autosave = (await storedSaves(next.page)).includes('morvax-autosave.save');
    check(autosave && await waitFor(async () => (await noticeText(next.page)).includes('Das letzte Spiel geht mit F4 weiter'), 5000),
          'closing the page keeps the automatic save, and the next visit says F4 goes on with it');
    await next.page.keyboard.press('F4');
    check(pollNow > 0 && await waitFor(() => next.trace.some((line) => line.startsWith('load ')), 20000),
          'F4 goes on with the automatic save');
    await next.page.close();
  }

  // --- Load from a file; a file that is no save of this program is refused ----------------------
  {
    const context = await launch();
    const seen = await openAndStart(context, '?trace');
    const page = seen.page;
    await waitFor(() => seen.trace.includes('intro'), 20000);
    await pressAndSee(seen, 'x', 'key x');
    const file = path.join(work, 'shaft.save');
    const cut = native(['--headless', '--continue', path.join(options.source, 'tests/fixtures/to_shaft.rec'),
                        '--at', '200', '--record', file]);
    check(cut.code === 0, 'the native program cuts a recording: ' + cut.err);
    const picture = path.join(work, 'shaft.png');
    native(['--headless', '--play', file, '--screenshot', picture]);
    const { decodePng } = await import('./support.mjs');
    const chooser = page.waitForEvent('filechooser');
    await click(page, '#saves summary');
    await click(page, '#saves-file');
    await (await chooser).setFiles(file);
    check(await waitFor(() => seen.trace.includes('load 200'), 10000), 'a save loads from a file: "load 200"');
    let differing = -1;
    await waitFor(async () => (differing = await differingPixels(page, decodePng(picture))) === 0, 5000);
    check(differing === 0, `the file's picture shows as the native program draws it (${differing} pixels differ)`);
    const bad = path.join(work, 'lesen.save');
    fs.writeFileSync(bad, '# lesen key recording\n# save: lesen 0.1\n# poll: 3\n# keys: 0 811c9dc5\n');
    const badChooser = page.waitForEvent('filechooser');
    await click(page, '#saves-file');
    await (await badChooser).setFiles(bad);
    check(await waitFor(async () => (await noticeText(page)).startsWith('Nicht geladen: lesen.save: '), 5000),
          'a file that is no save of the game is refused, named, and the game goes on: ' + await noticeText(page));
    check(await pressAndSee(seen, 'p', 'key p'), 'the game goes on after the refusal');
    await page.close();
  }

  // --- ?continue= of a recording cut at a poll, then keys: the native trace ---------------------
  {
    const context = await launch();
    for (const [fixture, cuts] of [['to_death', [1, 18]], ['to_shaft', [100, 257]], ['win', [400]]]) {
      for (const cut of cuts) {
        const cutFile = path.join(work, `${fixture}-${cut}.rec`);
        native(['--headless', '--continue', path.join(options.source, `tests/fixtures/${fixture}.rec`),
                '--at', String(cut), '--record', cutFile]);
        const url = 'data:text/plain;base64,' + fs.readFileSync(cutFile).toString('base64');
        const seen = await openAndStart(context, '?trace&continue=' + encodeURIComponent(url));
        const wentOn = await waitFor(() => seen.trace[0] === `load ${cut}`, 10000);
        for (const key of ['a', 'p', 'q', '.']) await pressAndSee(seen, key, 'key ' + key);
        const downloading = seen.page.waitForEvent('download');
        await click(seen.page, '#download');
        const recording = path.join(work, `${fixture}-${cut}-then.rec`);
        await (await downloading).saveAs(recording);
        const pageLines = withoutFrames(seen.trace);
        const typed = path.join(work, `${fixture}-${cut}-typed.rec`);
        fs.writeFileSync(typed, keysAfter(fs.readFileSync(recording, 'utf8'), cut));
        const reference = nativeTrace(['--headless', '--continue', cutFile, '--play', typed]);
        const same = reference.lines.length > 4 &&
          JSON.stringify(pageLines.slice(0, reference.lines.length)) === JSON.stringify(reference.lines);
        const firstDifference = reference.lines.findIndex((line, i) => pageLines[i] !== line);
        check(wentOn && same, `?continue= of ${fixture} cut at ${cut}, then keys, traces as natively ` +
              `(${reference.lines.length} lines` + (firstDifference >= 0
                ? `; line ${firstDifference + 1}: "${pageLines[firstDifference]}" for "${reference.lines[firstDifference]}")` : ')') +
              (same ? '' : ` page: ${pageLines.slice(0, 12).join(' | ')} native: ${reference.lines.slice(0, 12).join(' | ')} ${reference.err || ''} ${fs.readFileSync(recording, 'utf8').slice(-300)}`));
        await seen.page.close();
      }
    }
    // The same fetch rules as ?play=.
    const missing = await openPage(context, '?continue=tests/fixtures/none.rec');
    await waitFor(async () => (await statusText(missing.page)).includes('gibt es nicht'));
    check((await statusText(missing.page)).includes('gibt es nicht (404, nicht gefunden)'),
          '?continue= of a missing file says so as ?play= does');
    await missing.page.close();
  }

  // --- A browser that keeps nothing: said once, the saves kept for the session ------------------
  {
    const context = await launch();
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The document is sandboxed', 'SecurityError'); },
      });
    });
    const seen = await openAndStart(context, '?trace');
    await intoRoom(seen);
    const said = await waitFor(async () => (await noticeText(seen.page)).includes('speichert hier nichts'), 5000);
    const saved = await pressAndSee(seen, 'F2', 'save');
    await pressAndSee(seen, 'p', 'key p');
    const loaded = await waitFor(async () => {
      await seen.page.keyboard.press('F4');
      return seen.trace.some((line) => line.startsWith('load '));
    }, 5000);
    const times = seen.messages.filter((text) => text.includes('speichert hier nichts')).length;
    check(said && saved && loaded && times === 1,
          `without storage the page says so once (${times}) and keeps the saves for the session`);
    await seen.page.close();
  }
});
