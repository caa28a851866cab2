// The start screen, the intro and the title to the pixel, the page's keys and buttons, the
// recording of what was played, and the program's end.
// Usage: node start_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  allInViewport, check, count, decodePng, launch, native, nativeScreen, openPage, origin, run,
  screenMatches, screenPixels, site, statusText, waitFor, withoutFrames, work,
} from './support.mjs';

await run(async () => {
  // --- The start screen, the intro's horizon and four real key presses ------------------------
  {
    const context = await launch();
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    check(await waitFor(async () => (await statusText(page)) === 'Zum Starten eine Taste drücken oder tippen'),
          'the page shows the start prompt once the program is loaded: ' + await statusText(page));
    await page.waitForTimeout(300);
    check(seen.trace.length === 0, 'the program waits for the start: ' + seen.trace.slice(0, 3).join(', '));
    check(await page.evaluate(() => getComputedStyle(document.getElementById('cover')).display !== 'none' &&
                                    document.getElementById('cover-name').textContent === 'MORVAX NIGHTFALL'),
          'the start screen shows the game\'s name over the stage');
    await page.keyboard.press('x');
    await waitFor(() => seen.trace.includes('intro'));
    const intro = nativeScreen('');
    check(await screenMatches(page, intro) === 0,
          'the intro picture with its random horizon equals the native one to the pixel');
    await page.waitForTimeout(200);
    check(!seen.trace.includes('key x') &&
          await page.evaluate(() => getComputedStyle(document.getElementById('cover')).display === 'none'),
          'the start key starts the program and does not reach it: ' + seen.trace.slice(0, 3).join(', '));
    for (let pressed = 1; pressed <= 4; ++pressed) {
      await page.keyboard.press('x');
      await waitFor(() => count(seen.trace, 'key x') === pressed);
      if (pressed < 4) {
        const differing = await screenMatches(page, nativeScreen('x'.repeat(pressed)));
        check(differing === 0, `intro picture ${pressed + 1} equals the native one (${differing} pixels differ)`);
      }
    }
    check(seen.trace.includes('title'), 'four key presses reach the title');
    const differing = await screenMatches(page, nativeScreen('xxxx'));
    check(differing === 0, `the title equals the native screenshot of --keys xxxx (${differing} pixels differ)`);

    // The screenshot button downloads the window's F12 picture: its name, its PNG's pixels.
    const [shot] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
    const shotFile = path.join(work, 'page-screenshot.png');
    await shot.saveAs(shotFile);
    const shotPicture = decodePng(shotFile);
    const title = nativeScreen('xxxx');
    check(/^morvax-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(shot.suggestedFilename()) &&
          shotPicture.width === 640 && shotPicture.height === 350 && shotPicture.rgb.equals(title.rgb),
          `the screenshot button saves ${shot.suggestedFilename()}, the native screenshot's pixels`);

    // F8, F9 and F10 are the page's mute and volume, as in the window, and never reach the game.
    const sound = () => page.evaluate(() => ({
      volume: document.getElementById('volume').value,
      shown: document.getElementById('volume-shown').textContent,
      muted: document.getElementById('mute').getAttribute('aria-pressed'),
    }));
    const soundAfter = async (key) => {
      const before = JSON.stringify(await sound());
      await page.keyboard.press(key);
      await waitFor(async () => JSON.stringify(await sound()) !== before);
      return sound();
    };
    const quieter = await soundAfter('F9');
    const quieterStill = await soundAfter('F9');
    const louder = await soundAfter('F10');
    const mutedByF8 = await soundAfter('F8');
    const unmuted = await soundAfter('F8');
    check(quieter.volume === '90' && quieterStill.volume === '80' && quieterStill.shown === '80 %' &&
          louder.volume === '90' && mutedByF8.muted === 'true' && unmuted.muted === 'false',
          `F9, F9, F10, F8, F8: volume ${[quieter, quieterStill, louder].map((v) => v.volume).join(', ')} %, ` +
          `mute ${mutedByF8.muted}, ${unmuted.muted}`);
    check(!seen.trace.some((line) => /^key \\x00\\x4[234]$/.test(line)),
          'F8, F9 and F10 never reach the game: ' + seen.trace.slice(-3).join(', '));
    const keptPage = await context.newPage();
    await keptPage.goto(`${origin}/`);
    check(await keptPage.evaluate(() => document.getElementById('volume').value) === '90',
          'the volume is kept in the browser for the next visit');
    // Once the program is loaded (on a busy machine its code may still be coming after the
    // page's load).
    await waitFor(async () => (await statusText(keptPage)).startsWith('Zum Starten'));
    await keptPage.keyboard.press('F8');
    check(await keptPage.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')) === 'true' &&
          await keptPage.evaluate(() => document.getElementById('status').textContent.startsWith('Zum Starten')),
          'before the start F8 mutes and starts nothing');
    await keptPage.keyboard.press('F8');
    await keptPage.close();
    check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));
    check(seen.foreign.length === 0, 'no request leaves the machine: ' + seen.foreign.join(' '));
    const names = [...new Set(seen.requests.map((url) => new URL(url).pathname))].sort();
    const kNeeded = ['/', '/audio-worklet.js', '/morvax.js', '/morvax.wasm', '/page.css', '/page/main.js'];
    check(names.every((name) => name === '/' || fs.existsSync(path.join(site, name))) &&
          kNeeded.every((name) => names.includes(name)),
          'the page loads only the files of the site: ' + names.join(' '));

    // Space and the arrows go to the game and do not scroll the page, which is taller than
    // this window; the menu's "." moves the arrow and sounds its tone.
    await page.setViewportSize({ width: 700, height: 300 });
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('.');
    // The key's line and its tone's come as two console messages: both are waited for.
    await waitFor(() => seen.trace.includes('key .') && seen.trace.includes('tone 50 1'));
    check(await page.evaluate(() => window.scrollY) === 0, 'space and the arrows do not scroll the page');
    check(seen.trace.includes('key \\x20') || seen.trace.includes('key  '),
          'space reaches the game as its key: ' + seen.trace.slice(-6).join(', '));
    check(seen.trace.includes('tone 50 1'), 'the menu arrow sounds its tone');
    check(await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0)),
          'after the keys the page plays the program\'s samples');

    // The keys played so far, downloaded as a recording, replay natively to the same trace.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const recordingFile = path.join(work, 'browser.rec');
    await download.saveAs(recordingFile);
    const replayFile = path.join(work, 'browser-replay.trace');
    native(['--headless', '--play', recordingFile, '--trace', replayFile]);
    const replayed = fs.existsSync(replayFile)
      ? withoutFrames(fs.readFileSync(replayFile, 'utf8').trimEnd().split('\n')) : [];
    const played = withoutFrames(seen.trace);
    check(played.length > 8 &&
          JSON.stringify(replayed.slice(0, played.length)) === JSON.stringify(played),
          `the downloaded recording replays natively to the same trace (${played.length} lines)`);

    // "Zurück zu DOS" ends the program; the page says so and offers to start again, where
    // the player looks at the game.
    await page.evaluate(() => window.scrollTo(0, 0));
    for (const key of ['.', '.', '-']) await page.keyboard.press(key);
    check(await waitFor(() => page.evaluate(() => !document.getElementById('ended').hidden)) &&
          seen.trace.includes('quit'),
          'the menu\'s last item ends the game, and the page says so and offers a new start: ' + seen.trace.slice(-4).join(', ') + ' ' + seen.messages.slice(-3).join(' / '));
    const black = await screenPixels(page, 0, 0, 640, 350);
    check(black.every((value, i) => value === (i % 4 === 3 ? 255 : 0)),
          'at its end the program\'s screen turns black');
    const endShown = await allInViewport(page, '#ended p, #restart');
    check(endShown.outside.length === 0 && !endShown.scrolled &&
          await page.evaluate(() => document.activeElement.id === 'restart'),
          'the end message and "Neu starten" show (and have the focus) without scrolling: ' + endShown.outside.join(', '));
    // After the end the link still offers the whole recording, which replays to the end too.
    const [finalDownload] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const finalFile = path.join(work, 'browser-final.rec');
    await finalDownload.saveAs(finalFile);
    const finalReplayFile = path.join(work, 'browser-final.trace');
    native(['--headless', '--play', finalFile, '--trace', finalReplayFile]);
    const finalReplayed = fs.existsSync(finalReplayFile)
      ? withoutFrames(fs.readFileSync(finalReplayFile, 'utf8').trimEnd().split('\n')) : [];
    const playedToTheEnd = withoutFrames(seen.trace);
    check(fs.statSync(finalFile).size > 0 && playedToTheEnd.includes('quit') &&
          JSON.stringify(finalReplayed) === JSON.stringify(playedToTheEnd),
          `after the end the downloaded recording (${fs.statSync(finalFile).size} bytes) replays natively to the whole trace, "quit" included (${finalReplayed.length} of ${playedToTheEnd.length} lines)`);
    check(seen.errors.length === 0, 'no console error to the end: ' + seen.errors.join(' | '));
    // A new start begins at the top of the page, wherever the player had scrolled to.
    await page.evaluate(() => window.scrollTo(0, 150));
    const scrolledTo = await page.evaluate(() => window.scrollY);
    await Promise.all([page.waitForEvent('load'),
                       page.evaluate(() => document.getElementById('restart').click())]);
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    check(scrolledTo > 0 && await page.evaluate(() => window.scrollY) === 0,
          `"Neu starten" starts again at the top of the page (scrolled to ${scrolledTo} before)`);
    await page.close();
  }
});
