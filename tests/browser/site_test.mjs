// The browser edition played in headless Chromium with real key presses and taps, compared
// with the native program on the headless console: the same pictures to the pixel, the same
// random sequence, the same trace of a whole winning game, the same tone samples.
// Usage: node site_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
// The site defaults to $MORVAX_WEB_SITE; without one (a build that did not run `make test`
// or `make web`) the test is skipped with exit code 77.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const site = options.site || process.env.MORVAX_WEB_SITE;
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log('browser test skipped: no site (make web builds it; make test runs this test)');
  process.exit(77);
}
const { chromium } = await import(path.join(here, 'node_modules/playwright-core/index.mjs'))
  .catch(() => {
    console.log('FAIL: playwright-core is missing (make test runs npm ci in tests/browser)');
    process.exit(1);
  });

let failures = 0;
let passes = 0;
const testStart = Date.now();
function check(ok, what) {
  const seconds = ((Date.now() - testStart) / 1000).toFixed(1).padStart(5);
  if (ok) {
    ++passes;
    console.log(`${seconds} s  ok: ${what}`);
  } else {
    ++failures;
    console.log(`${seconds} s  FAIL: ${what}`);
  }
}

// --- Native references ----------------------------------------------------------------------
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvax-browser-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function native(args, cwd = work) {
  try {
    return { code: 0, out: execFileSync(options.morvax, args, { cwd, encoding: 'utf8',
                                                              stdio: ['ignore', 'pipe', 'pipe'] }) };
  } catch (error) {
    return { code: error.status, out: error.stdout, err: error.stderr };
  }
}

// A PNG as the native program writes it (8-bit RGB, not interlaced) to RGB triples.
function decodePng(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not 8-bit RGB');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rgb[y * stride + x] = (value + predictor) & 0xff;
    }
  }
  return { width, height, rgb };
}

function nativeScreen(keys) {
  const file = path.join(work, `screen-${keys.length}.png`);
  native(['--headless', '--keys', keys, '--screenshot', file]);
  return decodePng(file);
}

function withoutFrames(lines) {
  return lines.filter((line) => !line.startsWith('frame '));
}

function upToWin(lines) {
  const end = lines.indexOf('win');
  return end < 0 ? lines : lines.slice(0, end + 1);
}

// --- The site on a loopback port --------------------------------------------------------------
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.rec': 'text/plain; charset=utf-8' };
const kBadRecording = '# morvax key recording\n+0 xxxx\n+x -\n';
// /slow/ serves the site with its .wasm trickled in small pieces, as a slow connection would;
// /huge.rec announces 100 MB and sends them only as fast as they are taken.
let hugeBytesSent = 0;
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  let file = null;
  if (url.pathname === '/bad.rec') {
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.end(kBadRecording);
    return;
  }
  if (url.pathname === '/idle.rec') {
    // The title, a long wait without a key, then the menu's arrow and its tone.
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.end('# morvax key recording\n+0 xxxx\n+6000 .\n');
    return;
  }
  if (url.pathname === '/huge.rec') {
    response.writeHead(200, { 'content-type': kTypes['.rec'], 'content-length': String(100 << 20) });
    // 64 KiB every 20 ms while the page takes them: a page that reads it all takes 30 s.
    const piece = Buffer.from(('+0 ' + 'p'.repeat(4093) + '\n').repeat(16));
    const timer = setInterval(() => {
      if (response.destroyed || hugeBytesSent >= (100 << 20)) {
        clearInterval(timer);
        response.end();
        return;
      }
      hugeBytesSent += piece.length;
      response.write(piece);
    }, 20);
    response.on('close', () => clearInterval(timer));
    return;
  }
  const slow = url.pathname.startsWith('/slow/');
  const name = slow ? url.pathname.slice(5) : url.pathname;
  if (name.startsWith('/tests/fixtures/')) {
    file = path.join(options.source, name);
  } else {
    file = path.join(site, name === '/' ? 'index.html' : name);
  }
  fs.readFile(file, (error, body) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': kTypes[path.extname(file)] || 'application/octet-stream',
                              'content-length': String(body.length) });
    if (!slow || !file.endsWith('.wasm')) {
      response.end(body);
      return;
    }
    let sent = 0;
    const timer = setInterval(() => {
      response.write(body.subarray(sent, sent + 16384));
      sent += 16384;
      if (sent >= body.length) {
        clearInterval(timer);
        response.end();
      }
    }, 40);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
// Another site, which gives its recordings to nobody else (no CORS header).
const foreign = http.createServer((request, response) => {
  response.writeHead(200, { 'content-type': kTypes['.rec'] });
  response.end(fs.readFileSync(path.join(options.source, 'tests/fixtures/to_death.rec')));
});
await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
const foreignOrigin = `http://localhost:${foreign.address().port}`;
// A port nothing listens on.
const closedPort = await new Promise((resolve) => {
  const probe = http.createServer();
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

function chromiumBinary() {
  for (const candidate of ['/usr/lib/chromium/chromium-headless-shell',
                           '/usr/bin/chromium-headless-shell']) {
    if (fs.existsSync(candidate)) return candidate;
  }
  const listed = execFileSync('dpkg', ['-L', 'chromium-headless-shell'], { encoding: 'utf8' });
  return listed.split('\n').find((line) => /\/chromium-headless-shell$/.test(line) &&
                                           fs.statSync(line).isFile());
}

const kBrowserArgs = ['--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update',
                      '--disable-sync'];
const browsers = [];
async function launch(extraArgs = [], contextOptions = {}) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumBinary(), headless: true, args: [...kBrowserArgs, ...extraArgs],
    viewport: { width: 1024, height: 700 }, ...contextOptions,
  });
  browsers.push(context);
  return context;
}

// Everything a page says and asks for; the audio blocks handed to the speaker are kept too.
async function openPage(context, query, page = null) {
  page = page || await context.newPage();
  const seen = { trace: [], errors: [], messages: [], foreign: [], requests: [] };
  await page.addInitScript(() => {
    window.audioBlocks = [];
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (message, ...rest) {
      if (message && message.samples) {
        window.audioBlocks.push({ startFrame: message.startFrame,
                                  samples: Array.from(message.samples) });
      }
      return post.call(this, message, ...rest);
    };
  });
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('trace: ')) seen.trace.push(text.slice(7));
    else seen.messages.push(text);
    if (message.type() === 'error') seen.errors.push(text);
  });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  page.on('request', (request) => {
    seen.requests.push(request.url());
    if (!request.url().startsWith(origin + '/')) seen.foreign.push(request.url());
  });
  const started = Date.now();
  await page.goto(query.includes('://') ? query : `${origin}/${query}`);
  seen.page = page;
  seen.started = started;
  return seen;
}

// What the page says over its stage (the start prompt, or why it cannot start).
async function statusText(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

// Opens a page and starts its program as a player does, with a key press.
async function openAndStart(context, query) {
  const seen = await openPage(context, query);
  await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
  await seen.page.keyboard.press('x');
  return seen;
}

// The shown box of the picture, and whether it is 4:3 within 1 %.
async function pictureShape(page) {
  const box = await page.locator('#view').boundingBox();
  const ratio = box.width / box.height;
  return { box, ratio, ok: Math.abs(ratio / (4 / 3) - 1) < 0.01,
           text: `${box.width.toFixed(1)} x ${box.height.toFixed(1)}` };
}

// Every element matching `selector` lies wholly inside the viewport, the page not scrolled.
async function allInViewport(page, selector) {
  return page.evaluate((selector) => {
    const outside = [];
    for (const element of document.querySelectorAll(selector)) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
        outside.push((element.textContent.trim() || element.id) + ` at ${box.left.toFixed(0)},${box.top.toFixed(0)}..${box.right.toFixed(0)},${box.bottom.toFixed(0)} in ${innerWidth} x ${innerHeight}`);
      }
    }
    return { outside, scrolled: scrollY !== 0 };
  }, selector);
}

async function waitFor(condition, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (await condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return false;
}

function count(lines, line) {
  return lines.filter((entry) => entry === line).length;
}

// The RGBA bytes of a part of the page's #screen (sent as base64: a long array is slow).
async function screenPixels(page, x, y, width, height) {
  const text = await page.evaluate(([x, y, width, height]) => {
    const bytes = document.getElementById('screen').getContext('2d')
      .getImageData(x, y, width, height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }, [x, y, width, height]);
  return Buffer.from(text, 'base64');
}

// Pixels of the page's #screen that differ from a native screenshot.
async function differingPixels(page, expected) {
  const rgba = await screenPixels(page, 0, 0, 640, 350);
  let differing = 0;
  for (let i = 0; i < expected.width * expected.height; ++i) {
    if (rgba[4 * i] !== expected.rgb[3 * i] || rgba[4 * i + 1] !== expected.rgb[3 * i + 1] ||
        rgba[4 * i + 2] !== expected.rgb[3 * i + 2] || rgba[4 * i + 3] !== 255) {
      ++differing;
    }
  }
  return differing;
}

async function screenMatches(page, expected) {
  let differing = -1;
  await waitFor(async () => (differing = await differingPixels(page, expected)) === 0, 5000);
  return differing;
}

try {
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
      await waitFor(async () => JSON.stringify(await sound()) !== before, 2000);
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
    await keptPage.keyboard.press('F8');
    check(await keptPage.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')) === 'true' &&
          await keptPage.evaluate(() => document.getElementById('status').textContent.startsWith('Zum Starten')),
          'before the start F8 mutes and starts nothing');
    await keptPage.keyboard.press('F8');
    await keptPage.close();
    check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));
    check(seen.foreign.length === 0, 'no request leaves the machine: ' + seen.foreign.join(' '));
    const names = [...new Set(seen.requests.map((url) => new URL(url).pathname))].sort();
    check(JSON.stringify(names) === JSON.stringify(
      ['/', '/audio-worklet.js', '/morvax.js', '/morvax.wasm', '/page.css', '/page.js']),
          'the page loads only the files of the site: ' + names.join(' '));

    // Space and the arrows go to the game and do not scroll the page, which is taller than
    // this window; the menu's "." moves the arrow and sounds its tone.
    await page.setViewportSize({ width: 700, height: 300 });
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('.');
    await waitFor(() => seen.trace.includes('key .'));
    check(await page.evaluate(() => window.scrollY) === 0, 'space and the arrows do not scroll the page');
    check(seen.trace.includes('key \\x20') || seen.trace.includes('key  '),
          'space reaches the game as its key: ' + seen.trace.slice(-6).join(', '));
    check(seen.trace.includes('tone 50 1'), 'the menu arrow sounds its tone');
    check(await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0), 3000),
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
    check(await waitFor(() => page.evaluate(() => !document.getElementById('ended').hidden), 5000) &&
          seen.trace.includes('quit'),
          'the menu\'s last item ends the game, and the page says so and offers a new start: ' + seen.trace.slice(-4).join(', ') + ' ' + seen.messages.slice(-3).join(' / '));
    const black = await screenPixels(page, 0, 0, 640, 350);
    check(black.every((value, i) => value === (i % 4 === 3 ? 255 : 0)),
          'at its end the program\'s screen turns black');
    const endShown = await allInViewport(page, '#ended p, #restart');
    check(endShown.outside.length === 0 && !endShown.scrolled &&
          await page.evaluate(() => document.activeElement.id === 'restart'),
          'the end message and "Neu starten" show (and have the focus) without scrolling: ' + endShown.outside.join(', '));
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

  // --- ?mute: silent until the page's button turns the sound on -------------------------------
  {
    const context = browsers[0];
    const seen = await openAndStart(context, '?mute&trace');
    const { page } = seen;
    await waitFor(() => seen.trace.includes('intro'));
    for (const key of ['x', 'x', 'x', 'x', '.']) await page.keyboard.press(key);
    await waitFor(() => seen.trace.includes('tone 50 1'));
    await page.waitForTimeout(300);
    const mutedBlocks = await page.evaluate(() => window.audioBlocks.length);
    await page.click('#mute');
    await page.keyboard.press(',');
    await waitFor(() => seen.trace.includes('tone 100 1'));
    check(mutedBlocks === 0 &&
          await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0), 3000),
          '?mute keeps the sound off until the page\'s button turns it on');
    await page.close();
  }

  // --- A tone after a long silence is heard, with no key to wake the sound ----------------------
  {
    const context = browsers[0];
    const seen = await openPage(context, '?play=idle.rec&trace');
    const { page } = seen;
    await waitFor(() => count(seen.trace, 'key x') === 4);
    await page.mouse.click(2, 2);  // lets the browser play sound; the page's header, no key
    const clicked = Date.now();
    await waitFor(() => seen.trace.includes('tone 50 1'), 20000);
    const silentMs = Date.now() - clicked;
    check(silentMs > 2500 && await waitFor(() => page.evaluate(() => window.audioBlocks.length > 0), 3000),
          `a tone ${(silentMs / 1000).toFixed(1)} s after the last input and sound is played`);
    await page.close();
  }

  // --- The whole winning game from its recording ----------------------------------------------
  {
    const context = browsers[0];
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

  // --- ?play= that cannot be fetched: the URL and the reason, in German -------------------------
  {
    const context = browsers[0];
    const faultOf = async (query) => {
      const bad = await openPage(context, query);
      await waitFor(() => bad.page.evaluate(() => document.getElementById('status').classList.contains('fault')));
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
      { what: 'too large', play: 'huge.rec', url: `${origin}/huge.rec`, reason: 'ist zu groß (100 MB)' },
    ];
    for (const { what, play, url, reason } of cases) {
      const { text, started } = await faultOf(`?play=${encodeURIComponent(play)}&trace`);
      check(text.includes(url) && text.includes(reason) && !started,
            `?play= ${what}: the page names the URL and the reason: ${text}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    check(hugeBytesSent < (1 << 20),
          `a recording too large by its length is refused before the download (${hugeBytesSent} of ${100 << 20} bytes sent)`);
  }

  // --- URLs that always start, a file that cannot, the loading indicator ------------------------
  {
    const context = browsers[0];
    const tracked = await openAndStart(context, '?fbclid=IwAR0abc&utm_source=newsletter&trace');
    check(await waitFor(() => tracked.trace.includes('intro')),
          'a link with tracking parameters starts the game');
    const ignored = tracked.messages.filter((line) => line.includes('ignoriert'));
    check(ignored.length === 1 && ignored[0].includes('fbclid') && ignored[0].includes('utm_source') &&
          tracked.errors.length === 0,
          'the unknown parameters are ignored with one console line: ' + ignored.join(' | '));
    await tracked.page.close();

    const autostart = await openPage(context, '?autostart&trace');
    check(await waitFor(() => autostart.trace.includes('intro')), '?autostart starts at once, without a key');
    await autostart.page.close();

    const fromFile = await openPage(context, `file://${path.resolve(site)}/index.html`);
    await waitFor(async () => (await statusText(fromFile.page)).includes('make serve'));
    const fileText = await statusText(fromFile.page);
    check(fileText.includes('Webserver') && fileText.includes('make serve'),
          'opened from a file, the page says it must be served, and how: ' + fileText.split('\n')[0]);
    await fromFile.page.close();

    const slow = await openPage(context, 'slow/index.html');
    const progress = [];
    await waitFor(async () => {
      const text = await statusText(slow.page);
      if (progress[progress.length - 1] !== text) progress.push(text);
      return text.startsWith('Zum Starten');
    }, 20000);
    const counted = progress.filter((text) => /^Lädt: \d+ kB von \d+ kB$/.test(text));
    check(counted.length >= 2 && progress[progress.length - 1].startsWith('Zum Starten'),
          'while loading, the page shows the bytes loaded of the total: ' +
          [counted[0], counted[counted.length - 1]].join(' … '));
    await slow.page.close();
  }

  // --- Pause and a hidden tab hold the machine: the clock stands, the sound stops ----------------
  {
    const context = browsers[0];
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
    const context = browsers[0];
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
    // 1.5 s on "gehen ▶": the key, then a repeat from 0.5 s on every 1 / 10.9 s.
    const held = await intoRoom('?trace');
    const cdp = await context.newCDPSession(held.page);
    const walk = await held.page.locator('#touch button[data-key="p"]').boundingBox();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
      touchPoints: [{ x: walk.x + walk.width / 2, y: walk.y + walk.height / 2 }] });
    await held.page.waitForTimeout(1500);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await held.page.waitForTimeout(400);
    const touchSteps = walked(held);
    check(touchSteps >= 10 && touchSteps <= 14,
          `a 1.5 s hold on "gehen ▶" types ${touchSteps} p (1 + 1.0 × 10.9 = 12)`);
    // A held key, whose browser repeats come every 30 ms, repeats at the same pace.
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'o', code: 'KeyO', text: 'o',
                                               windowsVirtualKeyCode: 79 });
    const heldFrom = Date.now();
    while (Date.now() - heldFrom < 2000) {
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'o', code: 'KeyO', text: 'o',
                                                 autoRepeat: true, windowsVirtualKeyCode: 79 });
      await held.page.waitForTimeout(30);
    }
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'o', code: 'KeyO', windowsVirtualKeyCode: 79 });
    await held.page.waitForTimeout(400);
    const keySteps = count(held.trace, 'key o');
    check(keySteps >= 15 && keySteps <= 19,
          `a 2 s hold on "o" with the browser's repeats every 30 ms types ${keySteps} o (1 + ⌊1.5 × 10.9⌋ = 17)`);
    await held.page.close();

    // ?keys= maps keys of one's own, kept for the next visit; a bad entry is said, the rest works.
    const mapped = await intoRoom('?keys=Right:p,Links:o&trace');
    await waitFor(() => mapped.page.evaluate(() => !document.getElementById('notice').hidden), 3000);
    const notice = await mapped.page.evaluate(() => document.getElementById('notice').textContent);
    await mapped.page.keyboard.press('ArrowRight');
    await waitFor(() => walked(mapped) === 1, 3000);
    check(walked(mapped) === 1 && notice.includes('Links:o') && !notice.includes('Right:p'),
          `?keys=Right:p,Links:o: the right arrow walks, the bad entry is said: ${notice}`);
    await mapped.page.close();
    const kept = await intoRoom('?trace');
    await kept.page.keyboard.press('ArrowRight');
    await waitFor(() => walked(kept) === 1, 3000);
    check(walked(kept) === 1, 'the keys of one\'s own are kept for the next visit');
    await kept.page.close();
    await context.close();
  }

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

  // --- The picture at 4:3 in every state, on a desktop and a phone -----------------------------
  {
    const shapes = [];
    const record = async (page, state) => {
      const shape = await pictureShape(page);
      shapes.push({ state, ...shape });
      return shape;
    };
    const fullscreenIs = (page, on) => waitFor(() => page.evaluate(
      (on) => (document.fullscreenElement !== null) === on, on), 3000);
    const settled = (page) => page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));

    const desktop = await launch([], { viewport: { width: 1366, height: 768 } });
    const seen = await openAndStart(desktop, '?trace');
    const { page } = seen;
    await waitFor(() => seen.trace.includes('intro'));
    await record(page, 'desktop, in the window');
    const ways = [
      ['the button', () => page.click('#fullscreen')],
      ['F11', () => page.keyboard.press('F11')],
      ['Alt+Enter', () => page.keyboard.press('Alt+Enter')],
    ];
    for (const [way, toggle] of ways) {
      await toggle();
      const on = await fullscreenIs(page, true);
      await settled(page);
      const shape = await record(page, `desktop, fullscreen by ${way}`);
      if (!on || shape.box.height < 760) shapes.push({ state: `desktop, fullscreen by ${way} fills the height`, ok: false, text: shape.text });
      await (way === 'the button' ? page.keyboard.press('F11') : toggle());
      await fullscreenIs(page, false);
      await settled(page);
      await record(page, `desktop, after fullscreen by ${way}`);
    }
    for (const size of [{ width: 1000, height: 900 }, { width: 1600, height: 500 }]) {
      await page.setViewportSize(size);
      await settled(page);
      await record(page, `desktop resized to ${size.width} x ${size.height}`);
    }
    check(!seen.trace.some((line) => line.startsWith('key ')),
          'F11 and Alt+Enter never reach the game');

    const phone = await launch([], { hasTouch: true, isMobile: true, deviceScaleFactor: 3,
                                     viewport: { width: 390, height: 844 } });
    const phoneSeen = await openPage(phone, '?trace');
    const phonePage = phoneSeen.page;
    await waitFor(async () => (await statusText(phonePage)).startsWith('Zum Starten'));
    await phonePage.locator('#stage').tap();
    await waitFor(() => phoneSeen.trace.includes('intro'));
    const controlsInside = async (state) => {
      const inside = await allInViewport(phonePage, '#touch button, #controls button, #controls a, #view');
      check(inside.outside.length === 0 && !inside.scrolled,
            `${state}: every control and the picture inside the viewport without scrolling` +
            (inside.outside.length ? ': outside: ' + inside.outside.join(', ') : ''));
    };
    for (const orientation of ['portrait', 'landscape', 'portrait again']) {
      if (orientation !== 'portrait') {
        const { width, height } = phonePage.viewportSize();
        await phonePage.setViewportSize({ width: height, height: width });
      }
      await settled(phonePage);
      await record(phonePage, `phone ${orientation}, in the page`);
      if (orientation === 'landscape') {
        await controlsInside('phone landscape');
        const picture = await pictureShape(phonePage);
        const move = await phonePage.locator('#touch-move').boundingBox();
        const menu = await phonePage.locator('#touch-menu').boundingBox();
        check(move.x + move.width <= picture.box.x + 0.5 && menu.x >= picture.box.x + picture.box.width - 0.5 &&
              picture.box.height >= 0.95 * 390 - 20,
              `phone landscape: the buttons left and right of the picture, which is ${picture.text}`);
      }
      await phonePage.locator('#fullscreen').tap();
      const on = await fullscreenIs(phonePage, true);
      await settled(phonePage);
      await record(phonePage, `phone ${orientation}, fullscreen`);
      const inFullscreen = await phonePage.evaluate(() => {
        const full = document.fullscreenElement;
        return full !== null && full.contains(document.getElementById('touch-move')) &&
          full.contains(document.getElementById('view'));
      });
      check(on && inFullscreen, `phone ${orientation}: the touch buttons go fullscreen with the picture`);
      if (orientation === 'landscape') await controlsInside('phone landscape, fullscreen');
      await phonePage.locator('#fullscreen').tap();
      await fullscreenIs(phonePage, false);
      await settled(phonePage);
      await record(phonePage, `phone ${orientation}, after fullscreen`);
    }
    const portraitAfter = shapes.find((shape) => shape.state === 'phone portrait again, after fullscreen');
    const portraitBefore = shapes.find((shape) => shape.state === 'phone portrait, in the page');
    check(portraitAfter.text === portraitBefore.text,
          `after fullscreen and turning the phone, the picture is as before (${portraitAfter.text})`);
    for (const shape of shapes) {
      check(shape.ok, `${shape.state}: the picture is 4:3 (${shape.text})`);
    }
    check(seen.errors.length === 0 && phoneSeen.errors.length === 0,
          'no console error while resizing: ' + [...seen.errors, ...phoneSeen.errors].join(' | '));
    await desktop.close();
    await phone.close();
  }

  // --- The speaker: the notice's tone run, sample for sample ------------------------------------
  {
    const context = await launch();
    // One run of the notice page, started by a key press, which lets the browser play sound:
    // the samples its speaker plays for the underline's tones.
    const playNotice = async () => {
      const seen = await openAndStart(context, 'lesen.html?trace');
      const { page } = seen;
      const kTones = 28;  // the underline's, one per cell of the heading
      await waitFor(() => seen.trace.filter((line) => line.startsWith('tone ')).length === kTones, 15000);
      await page.waitForTimeout(400);
      // The blocks the program handed over, played by the page's own worklet offline.
      const played = await page.evaluate(async () => {
        const blocks = window.audioBlocks;
        const rate = window.morvaxPage.audioRate();
        if (blocks.length === 0) return { rate, samples: [] };
        const first = blocks[0].startFrame;
        const last = blocks[blocks.length - 1];
        const length = last.startFrame + last.samples.length - first;
        const offline = new OfflineAudioContext(1, length, rate);
        await offline.audioWorklet.addModule('audio-worklet.js');
        const node = new AudioWorkletNode(offline, 'morvax-speaker', {
          numberOfInputs: 0, outputChannelCount: [1],
          processorOptions: { blocks: blocks.map((block) => ({
            startFrame: block.startFrame - first, samples: new Float32Array(block.samples) })) },
        });
        node.connect(offline.destination);
        const buffer = await offline.startRendering();
        return { rate, samples: Array.from(buffer.getChannelData(0)) };
      });
      await page.close();
      const samples = played.samples;
      const begin = samples.findIndex((v) => v !== 0);
      let end = samples.length;
      while (end > 0 && samples[end - 1] === 0) --end;
      let crossings = 0;
      let previous = 0;
      for (let i = Math.max(begin, 0); i < end; ++i) {
        if (samples[i] === 0) continue;
        if (previous !== 0 && (samples[i] > 0) !== (previous > 0)) ++crossings;
        previous = samples[i];
      }
      return { rate: played.rate, samples, begin, crossings, errors: seen.errors,
               soundSamples: begin < 0 ? 0 : end - begin };
    };
    const matches = (run, reference) => run.soundSamples > 0 &&
      Math.abs(run.soundSamples - reference.soundSamples) <= 1 && run.crossings === reference.crossings &&
      reference.start.every((v, i) => Math.abs(run.samples[run.begin + i] - v) <= 1e-6);
    // The tones join only while the page wakes on time, as in the window: a machine that stalls
    // the page for longer than the stream's lead breaks a join, so the best of three runs counts.
    let run = null;
    let reference = null;
    let attempts = 0;
    while (attempts < 3) {
      ++attempts;
      run = await playNotice();
      reference = JSON.parse(execFileSync(options['tone-reference'], [String(run.rate)],
                                          { encoding: 'utf8' }));
      if (matches(run, reference)) break;
    }
    check(run.soundSamples > 0 && Math.abs(run.soundSamples - reference.soundSamples) <= 1,
          `the notice's tones last ${run.soundSamples} samples at ${run.rate} Hz, natively ` +
          `${reference.soundSamples} (run ${attempts})`);
    check(run.crossings === reference.crossings,
          `with ${run.crossings} zero crossings, natively ${reference.crossings}`);
    const startDiffers = reference.start.findIndex((v, i) => Math.abs(run.samples[run.begin + i] - v) > 1e-6);
    check(run.begin >= 0 && startDiffers < 0,
          `the first ${reference.start.length} samples equal the native tone stream's` +
          (startDiffers >= 0 ? ` (sample ${startDiffers} differs)` : ''));
    check(run.errors.length === 0, 'no console error on the notice page: ' + run.errors.join(' | '));
  }
} finally {
  for (const context of browsers) await context.close().catch(() => {});
  server.close();
  foreign.close();
}

console.log(`${passes} passed, ${failures} failed`);
process.exit(failures > 0 ? 1 : 0);
