// The itch.io edition: `make itch`'s ZIP, with index.html at its root and at most 1000 files,
// served from one site and played in a frame of another site's page, as itch.io shows it:
// keys after one click, fullscreen from the page's button, the browser's storage refused in
// the frame said once, and a game played to room 1; a frame that allows no fullscreen shows no
// such button, and in a sandbox without an origin of its own (no storage, no service worker at
// all) the game plays too.
// Usage: node itch_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { check, launch, run, site, waitFor, work } from './support.mjs';

const zip = path.join(path.dirname(site), 'morvax-itch.zip');
const unpacked = path.join(work, 'itch');

await run(async () => {
  check(fs.existsSync(zip), `make itch made ${zip}`);
  const listing = execFileSync('python3', ['-m', 'zipfile', '-l', zip], { encoding: 'utf8' })
    .trim().split('\n').slice(1).map((line) => line.split(/\s+/)[0]);
  check(listing.includes('index.html') && listing.length <= 1000 && listing.every((name) => !name.startsWith('/')),
        `the ZIP holds index.html at its root and ${listing.length} files (at most 1000)`);
  execFileSync('python3', ['-m', 'zipfile', '-e', zip, unpacked]);

  // The game's site on one origin, the page that frames it on another, as itch.io does.
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const game = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    const file = path.join(unpacked, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, body) => {
      // To anyone: a sandboxed frame's page has no origin of its own.
      response.writeHead(error ? 404 : 200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
                                              'access-control-allow-origin': '*' });
      response.end(error ? '' : body);
    });
  });
  await new Promise((resolve) => game.listen(0, '127.0.0.1', resolve));
  const gameOrigin = `http://localhost:${game.address().port}`;
  // /without-fullscreen frames it without allowing fullscreen; /sandboxed in a sandbox without
  // an origin of its own, where the browser itself refuses the page its storage.
  const host = http.createServer((request, response) => {
    const allowed = request.url.startsWith('/without-fullscreen') ? 'allow="autoplay; gamepad"'
      : request.url.startsWith('/sandboxed') ? 'sandbox="allow-scripts"'
        : 'allow="autoplay; fullscreen *; gamepad" allowfullscreen';
    response.writeHead(200, { 'content-type': types['.html'] });
    response.end(`<!doctype html><title>itch</title><body style="margin:0">
<iframe id="game" src="${gameOrigin}/index.html?trace" width="960" height="660" style="border:0"
 ${allowed}></iframe></body>`);
  });
  await new Promise((resolve) => host.listen(0, '127.0.0.1', resolve));
  try {
    const context = await launch([], { viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    // The frame's storage refused, as a browser that keeps nothing for a frame of another site does.
    await page.addInitScript(() => {
      if (window === window.top) return;
      const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
      Object.defineProperty(window, 'localStorage', { get: refuse });
    });
    const trace = [];
    const errors = [];
    page.on('console', (message) => {
      if (message.text().startsWith('trace: ')) trace.push(message.text().slice(7));
      else if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(`http://127.0.0.1:${host.address().port}/`);
    const frame = await (await page.waitForSelector('#game')).contentFrame();
    await waitFor(async () => (await frame.evaluate(() => document.getElementById('status').textContent))
      .startsWith('Zum Starten'), 15000);
    const notices = await frame.evaluate(() => document.getElementById('notice').textContent);
    check(notices.split('\n').filter((line) => line.includes('nichts behalten')).length === 1,
          `the storage refused in the frame is said once: "${notices}"`);
    // One click into the frame starts the game; the keys go to it from then on.
    const box = await (await frame.$('#stage')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await waitFor(() => trace.includes('intro'), 5000);
    for (const key of ['x', 'x', 'x', 'x', '-']) await page.keyboard.press(key);
    check(await waitFor(() => trace.includes('room 1'), 5000),
          'after one click the keys play in the frame, into room 1: ' + trace.filter((line) => !line.startsWith('frame')).slice(-3).join(', '));
    const button = await (await frame.$('#fullscreen')).boundingBox();
    await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
    check(await waitFor(() => frame.evaluate(() => document.fullscreenElement !== null), 3000),
          'the page\'s button makes the frame fullscreen');
    check(errors.length === 0, 'no console error in the frame: ' + errors.join(' | '));

    // A frame that does not allow fullscreen shows no button that cannot work.
    await page.goto(`http://127.0.0.1:${host.address().port}/without-fullscreen`);
    const forbidding = await (await page.waitForSelector('#game')).contentFrame();
    await waitFor(async () => (await forbidding.evaluate(() => document.getElementById('status').textContent))
      .startsWith('Zum Starten'), 15000);
    check(await forbidding.evaluate(() => document.getElementById('fullscreen').hidden && !document.fullscreenEnabled),
          'a frame without fullscreen allowed shows no fullscreen button');
    await context.close();

    // A sandbox whose storage (and service worker) the browser itself refuses: said once, and
    // the game plays to room 1, from one click and raw keys.
    {
      const sandboxed = await launch([], { viewport: { width: 1000, height: 700 } });
      const sandboxPage = await sandboxed.newPage();
      const said = [];
      trace.length = 0;
      errors.length = 0;
      sandboxPage.on('console', (message) => {
        if (message.text().startsWith('trace: ')) trace.push(message.text().slice(7));
        else if (message.type() === 'error') errors.push(message.text());
        else said.push(message.text());
      });
      sandboxPage.on('pageerror', (error) => errors.push(String(error)));
      await sandboxPage.goto(`http://127.0.0.1:${host.address().port}/sandboxed`);
      const frame = await (await sandboxPage.waitForSelector('#game')).contentFrame();
      const ready = await waitFor(async () => (await frame.evaluate(() => document.getElementById('status').textContent))
        .startsWith('Zum Starten'), 15000);
      const stage = await (await frame.$('#stage')).boundingBox();
      await sandboxPage.mouse.click(stage.x + stage.width / 2, stage.y + stage.height / 2);
      await waitFor(() => trace.includes('intro'), 5000);
      for (const key of ['x', 'x', 'x', 'x', '-']) await sandboxPage.keyboard.press(key);
      check(ready && await waitFor(() => trace.includes('room 1'), 5000),
            'in a sandbox without storage the game plays to room 1: ' + trace.filter((line) => !line.startsWith('frame')).slice(-3).join(', '));
      const refusals = said.filter((line) => line.includes('nichts behalten'));
      check(refusals.length === 1, `the sandbox's refused storage is said once: ${refusals.length} time(s)`);
      check(errors.length === 0, 'no console error in the sandbox: ' + errors.join(' | '));
      await sandboxed.close();
    }
  } finally {
    game.close();
    host.close();
  }
});
