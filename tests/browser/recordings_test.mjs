// Recordings played by ?play=: the whole winning game to the native trace, malformed and
// unreachable recordings; URLs that always start, a page opened as a file, the loading line.
// Usage: node recordings_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  check, closedPort, foreignOrigin, kBadRecording, kBeyond2To31Recording, launch, native, openAndStart, openPage,
  options, origin, run, served, site, statusText, upToWin, waitFor, withoutFrames, work,
} from './support.mjs';

await run(async () => {
  // --- The whole winning game from its recording ----------------------------------------------
  {
    const context = await launch();
    const traceFile = path.join(work, 'win.trace');
    native(['--headless', '--play', path.join(options.source, 'tests/fixtures/win.rec'),
            '--trace', traceFile]);
    const nativeTrace = fs.readFileSync(traceFile, 'utf8').trimEnd().split('\n');
    const seen = await openPage(context, '?play=tests/fixtures/win.rec&fast&trace');
    const won = await waitFor(() => seen.trace.includes('win'), 90000);
    check(won, 'the recording plays the whole game to the win in the browser');
    const expected = upToWin(withoutFrames(nativeTrace));
    const actual = upToWin(withoutFrames(seen.trace));
    const firstDifference = expected.findIndex((line, i) => actual[i] !== line);
    check(expected.length > 1000 && firstDifference < 0 && actual.length === expected.length,
          `its trace equals the native one up to the win (${actual.length} of ${expected.length} lines` +
          (firstDifference >= 0 ? `; line ${firstDifference + 1}: "${actual[firstDifference]}" for "${expected[firstDifference]}")` : ')'));
    check(seen.errors.length === 0, 'no console error in the whole game: ' + seen.errors.join(' | '));
    await seen.page.close();

    // A malformed recording gives the command line's message, on the page.
    fs.writeFileSync(path.join(work, 'bad.rec'), kBadRecording);
    const messageOf = async (query) => {
      const bad = await openPage(context, query);
      await waitFor(() => bad.page.evaluate(() => !document.getElementById('message').hidden));
      const text = await bad.page.evaluate(() => document.getElementById('message').textContent);
      await bad.page.close();
      return text.trim();
    };
    const nativeBad = native(['--play', 'bad.rec']);
    const nativeBadMessage = nativeBad.err.split('\n')[0];
    check(nativeBad.code === 2 && await messageOf('?play=bad.rec') === nativeBadMessage,
          'a malformed recording shows the command line\'s message: ' + nativeBadMessage);
  }

  // --- A replay beyond poll 2^31 on the virtual clock, as natively -------------------------------
  {
    const context = await launch();
    fs.writeFileSync(path.join(work, 'beyond-2-31.rec'), kBeyond2To31Recording);
    const traceFile = path.join(work, 'beyond-2-31.trace');
    native(['--headless', '--play', path.join(work, 'beyond-2-31.rec'), '--trace', traceFile]);
    const nativeTrace = withoutFrames(fs.readFileSync(traceFile, 'utf8').trimEnd().split('\n'));
    const seen = await openPage(context, '?play=beyond-2-31.rec&fast&trace');
    // Every idle poll still runs the program's loop: 2^31 of them take a while.
    const reached = await waitFor(() => seen.trace.includes('key ,'), 240000);
    const actual = withoutFrames(seen.trace).slice(0, nativeTrace.length);
    check(reached && nativeTrace.includes('key ,') &&
          JSON.stringify(actual) === JSON.stringify(nativeTrace),
          `the page replays a recording beyond poll 2^31 to the native trace (${actual.length} of ${nativeTrace.length} lines)`);
    await seen.page.close();
  }

  // --- ?play= that cannot be fetched: the URL and the reason, in German -------------------------
  {
    const context = await launch();
    const faultOf = async (query) => {
      const bad = await openPage(context, query);
      // A server that does not answer is given up after 15 s, one that trickles after 10 s.
      await waitFor(() => bad.page.evaluate(() => document.getElementById('status').classList.contains('fault')),
                    30000);
      const text = await statusText(bad.page);
      const started = bad.trace.length > 0;
      await bad.page.close();
      return { text, started };
    };
    const cases = [
      { what: 'not found', play: 'tests/fixtures/none.rec',
        url: `${origin}/tests/fixtures/none.rec`, reason: 'gibt es nicht (404, nicht gefunden)' },
      { what: 'unreachable', play: `http://127.0.0.1:${closedPort}/game.rec`,
        url: `http://127.0.0.1:${closedPort}/game.rec`, reason: 'nicht erreichbar' },
      { what: 'refused by the other site', play: `${foreignOrigin}/game.rec`,
        url: `${foreignOrigin}/game.rec`, reason: 'verweigert den Abruf (CORS)' },
      { what: 'too large', play: 'huge.rec', url: `${origin}/huge.rec`, reason: 'ist zu groß (100 MiB)' },
      { what: 'a folder', play: 'recs/', url: `${origin}/recs/`, reason: 'ist ein Ordner, keine Aufnahme' },
      { what: 'never answered', play: 'silent.rec', url: `${origin}/silent.rec`,
        reason: 'kommt nicht: der Server antwortet seit 15 s nicht' },
      { what: 'trickled a byte every 2 s', play: 'trickle.rec', url: `${origin}/trickle.rec`,
        reason: 'kam nicht vollständig an: in 10 s kamen nur' },
    ];
    for (const { what, play, url, reason } of cases) {
      const { text, started } = await faultOf(`?play=${encodeURIComponent(play)}&trace`);
      check(text.includes(url) && text.includes(reason) && !started,
            `?play= ${what}: the page names the URL and the reason: ${text}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    check(served.hugeBytesSent < (1 << 20),
          `a recording too large by its length is refused before the download (${served.hugeBytesSent} of ${100 << 20} bytes sent)`);
  }

  // --- URLs that always start, a file that cannot, the loading indicator ------------------------
  {
    const context = await launch();
    const tracked = await openAndStart(context, '?fbclid=IwAR0abc&utm_source=newsletter&trace');
    check(await waitFor(() => tracked.trace.includes('intro')),
          'a link with tracking parameters starts the game');
    const ignored = tracked.messages.filter((line) => line.includes('ignoriert'));
    check(ignored.length === 1 && ignored[0].includes('fbclid') && ignored[0].includes('utm_source') &&
          tracked.errors.length === 0,
          'the unknown parameters are ignored with one console line: ' + ignored.join(' | '));
    await tracked.page.close();

    // A switch said off with a value is off: ?mute=0 does not mute, ?autostart=no waits.
    for (const [query, muted] of [['?mute=0', 'false'], ['?mute=1', 'true'], ['?mute', 'true']]) {
      const switched = await openPage(context, query);
      await waitFor(async () => (await statusText(switched.page)).startsWith('Zum Starten'));
      const pressed = await switched.page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed'));
      check(pressed === muted, `${query}: the sound ${muted === 'true' ? 'is' : 'is not'} off`);
      await switched.page.close();
    }
    const notStarted = await openPage(context, '?autostart=no&trace');
    await waitFor(async () => (await statusText(notStarted.page)).startsWith('Zum Starten'));
    await notStarted.page.waitForTimeout(500);
    check(notStarted.trace.length === 0, '?autostart=no waits for the player');
    await notStarted.page.close();

    const autostart = await openPage(context, '?autostart&trace');
    check(await waitFor(() => autostart.trace.includes('intro')), '?autostart starts at once, without a key');
    await autostart.page.close();

    const fromFile = await openPage(context, `file://${path.resolve(site)}/index.html`);
    await waitFor(async () => (await statusText(fromFile.page)).includes('make serve'));
    const fileText = await statusText(fromFile.page);
    check(fileText.includes('Webserver') && fileText.includes('make serve'),
          'opened from a file, the page says it must be served, and how: ' + fileText.split('\n')[0]);
    await fromFile.page.close();

    // Every text the status line shows, as it shows it.
    const watched = await context.newPage();
    await watched.addInitScript(() => {
      window.statusTexts = [];
      document.addEventListener('DOMContentLoaded', () => {
        const status = document.getElementById('status');
        new MutationObserver(() => window.statusTexts.push(status.textContent))
          .observe(status, { childList: true, characterData: true, subtree: true });
      });
    });
    const slow = await openPage(context, 'slow/index.html', watched);
    await waitFor(async () => (await statusText(slow.page)).startsWith('Zum Starten'), 20000);
    const progress = await slow.page.evaluate(() => window.statusTexts);
    const counted = progress.filter((text) => /^Lädt: \d+ kB von \d+ kB$/.test(text));
    check(counted.length >= 2 && progress[progress.length - 1].startsWith('Zum Starten'),
          'while loading, the page shows the bytes loaded of the total: ' +
          [counted[0], counted[counted.length - 1]].join(' … '));
    // The count reaches all the first visit loads before it plays: the page, its style, its
    // scripts, the program's script and its code (with the manifest and the icon where the
    // browser has fetched them by then).
    const bytes = (file) => fs.statSync(path.join(site, file)).size;
    const needed = ['index.html', 'page.css', 'audio-worklet.js', 'unserved.js', 'morvax.js', 'morvax.wasm',
                    ...fs.readdirSync(path.join(site, 'page')).map((name) => 'page/' + name)]
      .reduce((sum, file) => sum + bytes(file), 0);
    const most = needed + bytes('morvax.webmanifest') + bytes('icons/morvax-32.png');
    const [, loaded, total] = (counted[counted.length - 1] || '').match(/(\d+) kB von (\d+) kB/) || [];
    check(loaded === total && Number(total) >= Math.round(needed / 1024) && Number(total) <= Math.round(most / 1024),
          `the count ends at the whole: ${counted[counted.length - 1]} (the files come to ` +
          `${Math.round(needed / 1024)} kB, ${Math.round(most / 1024)} kB with the manifest and the icon)`);
    await slow.page.close();
  }
});
