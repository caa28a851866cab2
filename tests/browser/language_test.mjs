// The page in English: ?lang=en, the header's language setting kept in the browser, and the
// start screen's offer of English on a browser that prefers another language than German;
// the program's screens in the page's language, and German as always by default.
// Usage: node language_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  check, count, decodePng, launch, native, openPage, options, run, screenMatches, statusText,
  waitFor, work,
} from './support.mjs';

// The native program's screen in English after `keys`.
function englishScreen(keys) {
  const file = path.join(work, `english-${keys.length}.png`);
  native(['--headless', '--language', 'en', '--keys', keys, '--screenshot', file]);
  return decodePng(file);
}

const pageTexts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  status: document.getElementById('status').textContent,
  offer: !document.getElementById('language-offer').hidden,
  choice: document.getElementById('language').value,
  mute: document.getElementById('mute').textContent,
  answer: document.querySelector('button[data-answer]')?.dataset.key,
  keys: document.getElementById('keys')?.textContent.replace(/\s+/g, ' ').trim(),
  kept: localStorage.getItem('morvax-language'),
}));

await run(async () => {
  // --- A browser in English is offered English, and the choice is kept ----------------------
  {
    const context = await launch([], { locale: 'en-US' });
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    const before = await pageTexts(page);
    check(before.lang === 'de' && before.offer && before.kept === null &&
          before.status === 'Zum Starten eine Taste drücken oder tippen',
          'an English browser gets the German page with English offered on the start screen: ' +
          JSON.stringify(before));
    await page.click('#language-offer');
    const after = await pageTexts(page);
    check(after.lang === 'en' && !after.offer && after.kept === 'en' && after.choice === 'en' &&
          after.status === 'Press a key or tap to start' && after.mute === 'Sound off' &&
          after.answer === 'y' && after.keys.includes('one more round') &&
          !after.keys.includes('Runde'),
          'the offer, taken, turns the page English at once and keeps the choice: ' +
          JSON.stringify(after));
    check(seen.trace.length === 0, 'taking the offer does not start the program');
    const untranslated = (page) => page.evaluate(() => [
      ...[...document.querySelectorAll('[data-text], [data-html]')]
        .filter((element) => !element.textContent.trim() || element.textContent === 'undefined')
        .map((element) => element.dataset.text || element.dataset.html),
      ...[...document.querySelectorAll('[data-label]')]
        .filter((element) => !element.getAttribute('aria-label') ||
                             element.getAttribute('aria-label') === 'undefined')
        .map((element) => element.dataset.label),
    ]);
    const missing = await untranslated(page);
    check(missing.length === 0, 'every text of the page has its English: ' + missing.join(', '));
    await page.keyboard.press('x');
    await waitFor(() => seen.trace.includes('intro'));
    for (let pressed = 1; pressed <= 4; ++pressed) {
      await page.keyboard.press('x');
      await waitFor(() => count(seen.trace, 'key x') === pressed);
    }
    check(seen.trace.includes('title'), 'four keys after the start reach the title');
    const differing = await screenMatches(page, englishScreen('xxxx'));
    check(differing === 0,
          `the title is the native English one of --language en --keys xxxx (${differing} pixels differ)`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const recordingFile = path.join(work, 'english.rec');
    await download.saveAs(recordingFile);
    const recording = fs.readFileSync(recordingFile, 'utf8');
    check(recording.startsWith('# morvax key recording\n# language: en\n'),
          'the page\'s recording of an English game says so: ' + recording.split('\n').slice(0, 2).join(' | '));
    const played = spawnSync(options.morvax, ['--headless', '--language', 'de', '--play',
                                              recordingFile], { encoding: 'utf8' });
    check(played.status === 0 && played.stderr === 'morvax: ' + recordingFile +
          ' was recorded in English, so it plays in English\n',
          'it plays back in English under --language de, and says so: ' + played.stderr.trim());

    // The next visit is English at once; the setting turns it German in place before a start.
    const next = await openPage(context, '');
    await waitFor(async () => (await statusText(next.page)) === 'Press a key or tap to start');
    const kept = await pageTexts(next.page);
    check(kept.lang === 'en' && !kept.offer && kept.choice === 'en',
          'the kept choice makes the next visit English, without an offer: ' + JSON.stringify(kept));
    await next.page.selectOption('#language', 'de');
    const german = await pageTexts(next.page);
    check(german.lang === 'de' && german.kept === 'de' &&
          german.status === 'Zum Starten eine Taste drücken oder tippen' && german.answer === 'j',
          'the header\'s setting turns the page German again and keeps it: ' + JSON.stringify(german));
    check(seen.errors.length === 0 && next.errors.length === 0,
          'no console error: ' + [...seen.errors, ...next.errors].join(' | '));
    await context.close();
  }

  // --- A German browser is offered nothing; ?lang=en is English for the visit ---------------
  {
    const context = await launch([], { locale: 'de-DE' });
    const plain = await openPage(context, '');
    await waitFor(async () => (await statusText(plain.page)).startsWith('Zum Starten'));
    const texts = await pageTexts(plain.page);
    check(texts.lang === 'de' && !texts.offer, 'a German browser gets the German page and no offer');
    const english = await openPage(context, '?lang=en&trace');
    await waitFor(async () => (await statusText(english.page)) === 'Press a key or tap to start');
    const asked = await pageTexts(english.page);
    check(asked.lang === 'en' && !asked.offer && asked.kept === null,
          '?lang=en shows the page in English for the visit and keeps nothing: ' + JSON.stringify(asked));
    await english.page.keyboard.press('x');
    await waitFor(() => english.trace.includes('intro'));
    await english.page.keyboard.press('x');
    await waitFor(() => count(english.trace, 'key x') === 1);
    const differing = await screenMatches(english.page, englishScreen('x'));
    check(differing === 0, `?lang=en plays the English intro (${differing} pixels differ)`);
    const fault = await openPage(context, '?lang=en&play=');
    await waitFor(async () => (await statusText(fault.page)).startsWith('?play='));
    check(await statusText(fault.page) === '?play= needs the address of a recording, such as ?play=game.rec.',
          'a bad ?play= is said in English: ' + await statusText(fault.page));
    const missing = await openPage(context, '?lang=en&play=absent.rec');
    await waitFor(async () => (await statusText(missing.page)).startsWith('The recording'));
    check(/^The recording .*absent\.rec does not exist \(404, not found\)\.$/.test(await statusText(missing.page)),
          'a missing ?play= recording is said in English: ' + await statusText(missing.page));
    const notice = await openPage(context, 'lesen.html?lang=en');
    await waitFor(async () => (await statusText(notice.page)) === 'Press a key or tap to start');
    const noticeMissing = await notice.page.evaluate(() =>
      [...document.querySelectorAll('[data-text], [data-html], [data-label]')]
        .filter((element) => (element.textContent || element.getAttribute('aria-label')) === 'undefined')
        .map((element) => element.dataset.text || element.dataset.html || element.dataset.label));
    check(noticeMissing.length === 0, 'every text of the notice\'s page has its English: ' +
          noticeMissing.join(', '));
    check(await notice.page.evaluate(() => document.querySelector('h1').textContent ===
                                           'Notice on MORVAX NIGHTFALL' &&
                                           document.getElementById('cover-name').textContent ===
                                           'Notice on MORVAX NIGHTFALL'),
          'the notice\'s page speaks English with ?lang=en');
    await context.close();
  }

  // --- A ?keys= entry that cannot be used is said in the page's language ---------------------
  for (const [query, said] of [['?lang=en&keys=Links:o', 'unknown key "Links"'],
                               ['?keys=Links:o', 'unbekannte Taste "Links"']]) {
    const context = await launch([], { locale: 'de-DE' });
    const seen = await openPage(context, query);
    // The start prompt in either language: the program is loaded.
    await waitFor(async () => ['Press a key or tap to start',
                               'Zum Starten eine Taste drücken oder tippen']
      .includes(await statusText(seen.page)));
    await seen.page.keyboard.press('x');
    await waitFor(() => seen.page.evaluate(() => !document.getElementById('notice').hidden), 5000);
    const notice = await seen.page.evaluate(() => document.getElementById('notice').textContent);
    check(notice === 'morvax: ?keys=: "Links:o": ' + said,
          `${query}: the entry that cannot be used is said as "${said}": ${notice}`);
    await context.close();
  }
});
