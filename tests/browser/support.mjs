// What every browser test shares: the site served on a loopback port (with a slow copy, odd
// recordings and a second site), headless Chromium, the native program for the references,
// and the checks. Each *_test.mjs is one concern, one ctest test:
// node CONCERN_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
// The site defaults to $MORVAX_WEB_SITE; without one (a build that did not run `make test`
// or `make web`) the test is skipped with exit code 77.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
export const site = options.site || process.env.MORVAX_WEB_SITE;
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
export function check(ok, what) {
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
export const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvax-browser-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

export function native(args, cwd = work) {
  try {
    return { code: 0, out: execFileSync(options.morvax, args, { cwd, encoding: 'utf8',
                                                              stdio: ['ignore', 'pipe', 'pipe'] }) };
  } catch (error) {
    return { code: error.status, out: error.stdout, err: error.stderr };
  }
}

// A PNG as the native program writes it (8-bit RGB or RGBA, not interlaced) to RGB triples.
export function decodePng(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || ![2, 6].includes(body[9]) || body[12] !== 0) {
        throw new Error('not 8-bit RGB or RGBA');
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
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
      pixels[y * stride + x] = (value + predictor) & 0xff;
    }
  }
  // RGBA pictures (the icons) as their RGB, the alpha dropped.
  const rgb = channels === 3 ? pixels : Buffer.alloc(width * height * 3);
  if (channels === 4) {
    for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * 4, i * 4 + 3);
  }
  return { width, height, rgb };
}

export function nativeScreen(keys) {
  const file = path.join(work, `screen-${keys.length}.png`);
  native(['--headless', '--keys', keys, '--screenshot', file]);
  return decodePng(file);
}

export function withoutFrames(lines) {
  return lines.filter((line) => !line.startsWith('frame '));
}

export function upToWin(lines) {
  const end = lines.indexOf('win');
  return end < 0 ? lines : lines.slice(0, end + 1);
}

// --- The site on a loopback port --------------------------------------------------------------
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.rec': 'text/plain; charset=utf-8', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json' };
export const kBadRecording = '# morvax key recording\n+0 xxxx\n+x -\n';
// The title, then keys whose last comes after poll 2^31: polls are counted in 64 bits.
export const kBeyond2To31Recording =
  '# morvax key recording\n+0 xxxx\n+1000000000 .\n+1000000000 .\n+147483700 ,\n';
// /slow/ serves the site with its .wasm trickled in small pieces, as a slow connection would;
// /huge.rec announces 100 MB and sends them only as fast as they are taken.
// What /huge.rec has sent so far; newVersion: sw.js is served as a new version of the site;
// files: how often each file of the site was sent, by its path.
export const served = { hugeBytesSent: 0, newVersion: false, files: {} };
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  let file = null;
  if (url.pathname === '/bad.rec') {
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.end(kBadRecording);
    return;
  }
  if (url.pathname === '/beyond-2-31.rec') {
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.end(kBeyond2To31Recording);
    return;
  }
  if (url.pathname === '/recs/') {
    // A folder's listing, as many servers answer a folder's address.
    response.writeHead(200, { 'content-type': kTypes['.html'] });
    response.end('<!doctype html><title>recs/</title><a href="win.rec">win.rec</a>');
    return;
  }
  if (url.pathname === '/idle.rec') {
    // The title, a long wait without a key, then the menu's arrow and its tone.
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.end('# morvax key recording\n+0 xxxx\n+6000 .\n');
    return;
  }
  if (url.pathname === '/silent.rec') return;  // a server that never answers
  if (url.pathname === '/trickle.rec') {
    // A byte every 2 s, without end.
    response.writeHead(200, { 'content-type': kTypes['.rec'] });
    response.write('#');
    const timer = setInterval(() => response.write('#'), 2000);
    response.on('close', () => clearInterval(timer));
    return;
  }
  if (url.pathname === '/huge.rec') {
    response.writeHead(200, { 'content-type': kTypes['.rec'], 'content-length': String(100 << 20) });
    // 64 KiB every 20 ms while the page takes them: a page that reads it all takes 30 s.
    const piece = Buffer.from(('+0 ' + 'p'.repeat(4093) + '\n').repeat(16));
    const timer = setInterval(() => {
      if (response.destroyed || served.hugeBytesSent >= (100 << 20)) {
        clearInterval(timer);
        response.end();
        return;
      }
      served.hugeBytesSent += piece.length;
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
    if (served.newVersion && name === '/sw.js') {
      // The worker's version, however its minifier wrote it.
      body = Buffer.from(body.toString('utf8').replace(/(kVersion\s*=\s*)(['"])([^'"]*)\2/, '$1$2$3-test-new$2'));
    }
    served.files[url.pathname] = (served.files[url.pathname] || 0) + 1;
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
export const origin = `http://127.0.0.1:${server.address().port}`;
// Another site, which gives its recordings to nobody else (no CORS header).
const foreign = http.createServer((request, response) => {
  response.writeHead(200, { 'content-type': kTypes['.rec'] });
  response.end(fs.readFileSync(path.join(options.source, 'tests/fixtures/to_death.rec')));
});
await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
export const foreignOrigin = `http://localhost:${foreign.address().port}`;
// A port nothing listens on.
export const closedPort = await new Promise((resolve) => {
  const probe = http.createServer();
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

export function chromiumBinary() {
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
export const browsers = [];
export async function launch(extraArgs = [], contextOptions = {}) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumBinary(), headless: true, args: [...kBrowserArgs, ...extraArgs],
    viewport: { width: 1024, height: 700 }, ...contextOptions,
  });
  browsers.push(context);
  return context;
}

// Everything a page says and asks for; the audio blocks handed to the speaker are kept too.
export async function openPage(context, query, page = null) {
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
export async function statusText(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

// Opens a page and starts its program as a player does, with a key press.
export async function openAndStart(context, query) {
  const seen = await openPage(context, query);
  await waitFor(async () => (await statusText(seen.page)).startsWith('Zum Starten'));
  await seen.page.keyboard.press('x');
  return seen;
}

// The shown box of the picture, and whether it is 4:3 within 1 %.
export async function pictureShape(page) {
  const box = await page.locator('#view').boundingBox();
  const ratio = box.width / box.height;
  return { box, ratio, ok: Math.abs(ratio / (4 / 3) - 1) < 0.01,
           text: `${box.width.toFixed(1)} x ${box.height.toFixed(1)}` };
}

// Every element matching `selector` lies wholly inside the viewport, the page not scrolled.
export async function allInViewport(page, selector) {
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

export async function waitFor(condition, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (await condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return false;
}

export function count(lines, line) {
  return lines.filter((entry) => entry === line).length;
}

// The RGBA bytes of a part of the page's #screen (sent as base64: a long array is slow).
export async function screenPixels(page, x, y, width, height) {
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
export async function differingPixels(page, expected) {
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

export async function screenMatches(page, expected) {
  let differing = -1;
  await waitFor(async () => (differing = await differingPixels(page, expected)) === 0);
  return differing;
}


// Runs one concern's checks, then closes everything and exits: 1 when a check failed or the
// checks threw, which names where.
export async function run(body) {
  try {
    await body();
  } catch (error) {
    check(false, 'the test itself failed: ' + (error.stack || error));
  } finally {
    for (const context of browsers) await context.close().catch(() => {});
    server.close();
    foreign.close();
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures > 0 ? 1 : 0);
}

// --- Sound as the player hears it, seen without touching the page -----------------------------
// A page script (no evaluate, which would count as the player's gesture) that says in the
// console what the sound does: "probe: state running" as the audio device changes, for each
// block of samples 300 ms after it was handed over "probe: block sounding played" (the
// device has played it) or "... late" (it has not, or stands), and "probe: status TEXT" and
// "probe: badge TEXT" as the cover's line and the sound-off badge change.
export async function addSoundProbe(page) {
  await page.addInitScript(() => {
    const say = (text) => console.log('probe: ' + text);
    const Base = window.AudioContext;
    window.AudioContext = class extends Base {
      constructor(...args) {
        super(...args);
        window.probeContext = this;
        say('state ' + this.state);
        this.addEventListener('statechange', () => say('state ' + this.state));
      }
    };
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (message, ...rest) {
      if (message && message.samples && window.probeContext) {
        const context = window.probeContext;
        const end = message.startFrame + message.samples.length;
        const sounding = message.samples.some((value) => value !== 0);
        setTimeout(() => {
          const played = context.state === 'running' && context.currentTime * context.sampleRate >= end;
          say(`block ${sounding ? 'sounding' : 'silent'} ${played ? 'played' : 'late'}`);
        }, 300);
      }
      return post.call(this, message, ...rest);
    };
    document.addEventListener('DOMContentLoaded', () => {
      for (const [id, name] of [['status', 'status'], ['sound-off', 'badge']]) {
        const element = document.getElementById(id);
        if (!element) continue;
        say(`${name} ${element.textContent}`);
        new MutationObserver(() => say(`${name} ${element.textContent}`))
          .observe(element, { childList: true, characterData: true, subtree: true });
      }
    });
  });
}

// The probe's lines so far, without "probe: ".
export function probed(seen) {
  return seen.messages.filter((line) => line.startsWith('probe: ')).map((line) => line.slice(7));
}

// The middle of an element on the page, found through the DevTools' DOM, which runs nothing
// in the page.
export async function centreOf(cdp, selector) {
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { model } = await cdp.send('DOM.getBoxModel', { nodeId });
  const quad = model.border;
  return { x: (quad[0] + quad[4]) / 2, y: (quad[1] + quad[5]) / 2 };
}

// Raw input, as the browser gets it from a device: a key, a click, a tap.
const kVirtualKeys = { x: 88, '.': 190, ',': 188, j: 74 };
export async function rawKey(cdp, key) {
  const code = /^[a-z]$/.test(key) ? 'Key' + key.toUpperCase() : key === '.' ? 'Period' : key === ',' ? 'Comma' : key;
  const common = { key, code, windowsVirtualKeyCode: kVirtualKeys[key] || 0 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
}

export async function rawClick(cdp, point) {
  for (const type of ['mousePressed', 'mouseReleased']) {
    await cdp.send('Input.dispatchMouseEvent', { type, ...point, button: 'left', clickCount: 1 });
  }
}

export async function rawTap(cdp, point, heldMs = 60) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((resolve) => setTimeout(resolve, heldMs));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export const kPhonePortrait = { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } };
export const kPhoneLandscape = { hasTouch: true, isMobile: true, viewport: { width: 844, height: 390 } };
