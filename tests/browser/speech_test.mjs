// Texts read aloud and sounds captioned in the page, driven by raw keys with nothing evaluated
// before them (an evaluate would count as the player's gesture, which speech needs): with
// ?speech=on the browser's speech gets every text the native program speaks for the same keys
// (--captions), in the game's language, and the live region holds them; with ?captions=on the
// strip below the picture names the sounds; with neither nothing is said and no strip shows; a
// browser without speech or without a voice says so once and the live region goes on; lesen's
// notice is read too. The browser's speech is stood in for by a page script that notes what it
// is given (headless Chromium has no voices).
// Usage: node speech_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  check, count, decodePng, differingPixels, launch, native, openPage, options, pictureShape, run,
  statusText, waitFor, work,
} from './support.mjs';

const kKeys = { x: ['KeyX', 88], p: ['KeyP', 80], '.': ['Period', 190], ',': ['Comma', 188],
                '-': ['Minus', 189] };
const kPrompt = "Noch 'ne Runde (j/n) ?";

async function rawKey(cdp, key) {
  const [code, windowsVirtualKeyCode] = kKeys[key];
  const common = { key, code, windowsVirtualKeyCode };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
}

// A page script that stands in for the browser's speech (or takes it away) and says in the
// console what it is given, what the live region and the caption strip get and what the
// notice and the cover's status say: "said: {...}".
function standIn({ voices, synthesis }) {
  const say = (what, values) => console.log('said: ' + JSON.stringify({ what, ...values }));
  if (!synthesis) {
    Object.defineProperty(window, 'speechSynthesis', { value: undefined });
  } else {
    speechSynthesis.speak = (utterance) => say('speak', { text: utterance.text, lang: utterance.lang });
    speechSynthesis.cancel = () => say('cancel', {});
    if (voices) {
      speechSynthesis.getVoices = () => [{ lang: 'de-DE', name: 'Stimme' }, { lang: 'en-GB', name: 'Voice' }];
    }
  }
  document.addEventListener('DOMContentLoaded', () => {
    for (const [id, what] of [['spoken', 'live'], ['captions', 'strip'], ['notice', 'notice'],
                              ['status', 'status']]) {
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) say(what, { text: node.textContent });
        }
      }).observe(document.getElementById(id), { childList: true });
    }
  });
}

function said(seen, what) {
  return seen.messages.filter((line) => line.startsWith('said: ')).map((line) => JSON.parse(line.slice(6)))
    .filter((entry) => entry.what === what);
}

// The utterances with a text (a first empty one wakes the speech of some browsers).
const spoken = (seen) => said(seen, 'speak').filter((entry) => entry.text !== '');
const texts = (entries) => entries.map((entry) => entry.text);

// A fresh browser with the stand-in on `query`, started by a raw key.
async function openStarted(query, standInOptions = { voices: true, synthesis: true }) {
  const context = await launch();
  const page = await context.newPage();
  await page.addInitScript(standIn, standInOptions);
  const seen = await openPage(context, query, page);
  const cdp = await context.newCDPSession(page);
  await waitFor(() => said(seen, 'status').some((entry) => /^(Zum Starten|Press a key)/.test(entry.text)),
                15000);
  return { context, page, seen, cdp };
}

// Types `keys`, each once the program has taken the one before (by the trace).
async function type(seen, cdp, keys) {
  for (const key of keys) {
    const before = count(seen.trace, 'key ' + key);
    await rawKey(cdp, key);
    await waitFor(() => count(seen.trace, 'key ' + key) > before, 5000);
  }
}

// The texts and captions the native program gives for a recording, from --captions.
function nativeCues(binary, recording) {
  const file = path.join(work, `cues-${path.basename(recording)}.vtt`);
  const ran = spawnSync(binary, ['--headless', '--play', recording, '--captions', file], { encoding: 'utf8' });
  if (ran.status !== 0) throw new Error(`${binary} --play ${recording} failed: ${ran.stderr}`);
  const cues = fs.readFileSync(file, 'utf8').split('\n\n').slice(1).map((block) => {
    const lines = block.trim().split('\n');
    return { kind: lines[0].split(' ')[0], text: lines.slice(2).join('\n').replace(/&lt;/g, '<')
      .replace(/&gt;/g, '>').replace(/&amp;/g, '&') };
  });
  return { speech: texts(cues.filter((cue) => cue.kind === 'speech')),
           sounds: texts(cues.filter((cue) => cue.kind !== 'speech')) };
}

async function keptRecording(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const file = path.join(work, name);
  await download.saveAs(file);
  return file;
}

const sameList = (a, b) => a.length === b.length && a.every((entry, i) => entry === b[i]);
const shown = (list) => JSON.stringify(list).slice(0, 600);

await run(async () => {
  // --- German, speech and captions on: the story page, a death and its replay prompt ----------
  {
    const { context, page, seen, cdp } = await openStarted('?speech=on&captions=on&trace');
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('intro'), 10000);
    await type(seen, cdp, 'xxxx..-');
    await waitFor(() => seen.trace.includes('story'), 5000);
    await waitFor(() => spoken(seen).some((entry) => entry.text.startsWith('STORY\n')), 5000);
    await type(seen, cdp, 'x,,-');
    await waitFor(() => seen.trace.includes('room 1'), 5000);
    for (let step = 0; step < 30 && !seen.trace.includes('death'); ++step) await type(seen, cdp, 'p');
    // The strip below the picture while the funeral march plays, beside the picture, never in it.
    await waitFor(() => texts(said(seen, 'strip')).includes('[Trauermarsch]'), 5000);
    const boxes = await page.evaluate(() => Object.fromEntries(['view', 'captions', 'spoken'].map((id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return [id, { top: box.top, bottom: box.bottom, width: box.width,
                    text: document.getElementById(id).textContent }];
    })));
    check(boxes.captions.top >= boxes.view.bottom && boxes.captions.width > 200 &&
          boxes.captions.text.endsWith('[Trauermarsch]') && boxes.spoken.width <= 1,
          'the strip shows below the picture, the funeral march at its foot, the live region unseen: ' +
          JSON.stringify(boxes));
    const prompted = await waitFor(() => texts(spoken(seen)).includes(kPrompt), 20000);
    check(seen.trace.includes('death') && prompted,
          'the game walks into its death in room 1 and the replay prompt is spoken');
    const recording = await keptRecording(page, 'speech.rec');
    const expected = nativeCues(options.morvax, recording);
    const utterances = spoken(seen);
    check(expected.speech.length > 5 && sameList(texts(utterances), expected.speech),
          `the utterances are the native --captions texts for the page's keys, in order ` +
          `(${utterances.length} and ${expected.speech.length}): ${shown(texts(utterances))}`);
    check(expected.speech.some((text) => text.startsWith('STORY\nIn einer unheimlichen Nacht')) &&
          expected.speech.includes(kPrompt), 'among them the story page as one text and the prompt');
    check(utterances.every((entry) => entry.lang === 'de-DE'), 'every utterance is German (de-DE)');
    const all = said(seen, 'speak').concat(said(seen, 'cancel'));
    const order = seen.messages.filter((line) => (line.startsWith('said: {"what":"speak"') &&
                                                 !line.includes('"text":""')) ||
                                                line.startsWith('said: {"what":"cancel"'));
    const story = order.findIndex((line) => line.includes('"text":"STORY\\n'));
    check(all.length > 0 && story > 0 && order[story - 1].includes('"cancel"'),
          'a new screen cuts off what is still being said');
    const live = texts(said(seen, 'live'));
    check(expected.speech.every((text) => live.includes(text)),
          'the live region held every text spoken: ' + shown(live));
    const strip = texts(said(seen, 'strip'));
    check(strip.length > 0 && sameList(strip, expected.sounds) && strip.includes('[Trauermarsch]') &&
          strip.includes('[Klick]'),
          'the strip showed the sounds\' captions as the native program names them, the funeral ' +
          'march among them: ' + shown(strip) + ' against ' + shown(expected.sounds));
    check(expected.sounds.every((text) => live.includes(text)), 'the live region said the captions too');
    const nativeShot = path.join(work, 'death.png');
    native(['--headless', '--play', recording, '--screenshot', nativeShot]);
    const differing = await differingPixels(page, decodePng(nativeShot));
    check(differing === 0, `the picture is the native one, the captions not in it (${differing} pixels differ)`);
    check(said(seen, 'notice').length === 0 && seen.errors.length === 0,
          'no notice and no console error: ' + seen.errors.join(' | '));
    await context.close();
  }

  // --- English: the utterance's language and text are English ---------------------------------
  {
    const { context, seen, cdp } = await openStarted('?lang=en&speech=on&trace');
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('intro'), 10000);
    await type(seen, cdp, 'xxxx');
    await waitFor(() => texts(spoken(seen)).some((text) => text.includes('Start the game')), 5000);
    const title = spoken(seen).find((entry) => entry.text.includes('Start the game'));
    check(title !== undefined && title.lang === 'en-GB' && !/Spiel starten/.test(title.text) &&
          spoken(seen).every((entry) => entry.lang === 'en-GB'),
          'in English the title is spoken in English (en-GB): ' + JSON.stringify(title));
    await context.close();
  }

  // --- Neither: nothing is said, no strip shows --------------------------------------------------
  {
    const { context, page, seen, cdp } = await openStarted('?trace');
    await rawKey(cdp, 'x');
    await waitFor(() => seen.trace.includes('intro'), 10000);
    await type(seen, cdp, 'xxxx..-');
    await waitFor(() => seen.trace.includes('story'), 5000);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const strip = await page.evaluate(() => ({
      hidden: document.getElementById('captions').hidden,
      height: document.getElementById('captions').getBoundingClientRect().height,
      live: document.getElementById('spoken').textContent,
    }));
    check(said(seen, 'speak').length === 0 && said(seen, 'live').length === 0 && strip.hidden &&
          strip.height === 0 && strip.live === '' && seen.trace.includes('tone 50 1'),
          'without ?speech and ?captions nothing is spoken, the live region is empty and no strip ' +
          'shows: ' + JSON.stringify(strip));
    await context.close();
  }

  // --- Captions turned on in the settings panel before the start: the strip shows ----------------
  {
    const context = await launch();
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    const before = await page.locator('#captions').isVisible();
    await page.click('#access-open');
    await page.check('#access-captions');
    await page.click('#access-close');
    await page.keyboard.press('x');
    await waitFor(() => seen.trace.includes('intro'));
    for (const key of 'xxxx.') {
      const typed = count(seen.trace, 'key ' + key);
      await page.keyboard.press(key);
      await waitFor(() => count(seen.trace, 'key ' + key) > typed, 5000);
    }
    const shown = await waitFor(async () => (await page.locator('#captions').textContent()).includes('[Klick]'), 5000);
    check(!before && shown && await page.locator('#captions').isVisible(),
          'captions turned on in the panel before the start show in the strip once the game starts');
    await context.close();
  }

  // --- lesen: its notice read aloud; without voices or speech one line, the live region on -----
  const lesen = path.join(path.dirname(options.morvax), 'lesen');
  {
    const { context, page, seen, cdp } = await openStarted('lesen.html?speech=on&trace');
    await rawKey(cdp, 'x');
    await waitFor(() => texts(spoken(seen)).some((text) => text.startsWith('Dieses Spiel darf')), 10000);
    const recording = await keptRecording(page, 'lesen.rec');
    const expected = nativeCues(lesen, recording);
    check(expected.speech.length >= 2 && sameList(texts(spoken(seen)), expected.speech),
          'lesen\'s notice is spoken as the native lesen says it: ' + shown(texts(spoken(seen))));
    await context.close();
  }
  // Without a voice (the page waits a while for the browser's list) the game goes on, its title
  // in the live region; without speech at all lesen's notice is there.
  for (const [what, query, standInOptions, notice, keys, text] of [
    ['no voices', '?speech=on&trace', { voices: false, synthesis: true },
     'Dieser Browser hat keine deutsche Stimme', 'xxxx', 'MORVAX NIGHTFALL\nSpiel starten'],
    ['no speech', 'lesen.html?speech=on&trace', { voices: false, synthesis: false },
     'Dieser Browser kann nicht vorlesen', '', 'Dieses Spiel darf'],
  ]) {
    const { context, seen, cdp } = await openStarted(query, standInOptions);
    await rawKey(cdp, 'x');
    await waitFor(() => said(seen, 'notice').length > 0, 10000);
    await type(seen, cdp, keys);
    const live = () => texts(said(seen, 'live'));
    await waitFor(() => live().some((entry) => entry.startsWith(text)), 5000);
    const notices = texts(said(seen, 'notice'));
    const noticeAt = seen.messages.findIndex((line) => line.startsWith('said: {"what":"notice"'));
    const spokenAfter = seen.messages.slice(noticeAt).filter((line) => line.startsWith('said: {"what":"speak"'));
    check(notices.length === 1 && notices[0].startsWith(notice) &&
          live().some((entry) => entry.startsWith(text)) && spokenAfter.length === 0 &&
          seen.errors.length === 0,
          `${what}: one notice says so, nothing more goes to the speech, the program goes on and ` +
          `the live region holds its text: ${shown(notices)} ${seen.errors.join(' | ')}`);
    await context.close();
  }
  // --- The strip on every screen: below the picture, which stays 4:3, nothing over anything,
  // every control on the screen unscrolled (the strip's height is its own, whatever it holds) --
  for (const [device, sizes] of [
    [{}, [[1366, 768], [1280, 720], [1280, 600], [1600, 500]]],
    [{ hasTouch: true, isMobile: true }, [[320, 568], [360, 640], [390, 844], [412, 915], [568, 320],
                                          [667, 375], [844, 390], [915, 412]]],
  ]) {
    const context = await launch([], device);
    const seen = await openPage(context, '?captions=on&trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await (device.hasTouch ? page.touchscreen.tap(5, 5) : page.keyboard.press('x'));
    await waitFor(() => seen.trace.includes('intro'));
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      const faults = await page.evaluate((width) => new Promise((resolve) => requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          const found = [];
          if (document.documentElement.scrollWidth > width) {
            found.push(`the page ${document.documentElement.scrollWidth} px wide`);
          }
          const named = [...document.querySelectorAll(
            '#touch button, #controls button, #controls a, #controls label, #view, #captions')]
            .filter((element) => element.getBoundingClientRect().width > 0)
            .map((element) => ({ element, box: element.getBoundingClientRect(),
                                 name: element.id || `"${element.textContent.trim()}"` }));
          for (const { box, name } of named) {
            if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
              found.push(`${name} off the screen`);
            }
          }
          for (let i = 0; i < named.length; ++i) {
            for (let j = i + 1; j < named.length; ++j) {
              const [a, b] = [named[i], named[j]];
              if (a.element.contains(b.element) || b.element.contains(a.element)) continue;
              if (a.box.left < b.box.right - 0.5 && b.box.left < a.box.right - 0.5 &&
                  a.box.top < b.box.bottom - 0.5 && b.box.top < a.box.bottom - 0.5) {
                found.push(`${a.name} over ${b.name}`);
              }
            }
          }
          const view = document.getElementById('view').getBoundingClientRect();
          const strip = document.getElementById('captions').getBoundingClientRect();
          if (strip.height < 30 || strip.top < view.bottom - 0.5 || strip.left > view.left + view.width / 2 ||
              strip.right < view.right - view.width / 2) {
            found.push(`the strip (${strip.left},${strip.top} ${strip.width} x ${strip.height}) not below the picture`);
          }
          if (scrollX !== 0 || scrollY !== 0) found.push('the page scrolled');
          resolve(found);
        }))), width);
      const shape = await pictureShape(page);
      check(shape.ok && faults.length === 0,
            `${device.hasTouch ? 'phone' : 'desktop'} ${width} x ${height} with the strip: the picture 4:3 ` +
            `(${shape.text}), the strip below it, every control whole on the screen` +
            (faults.length ? ': ' + faults.join(', ') : ''));
    }
    await context.close();
  }
});
