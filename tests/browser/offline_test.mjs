// Installable and offline: both pages with a manifest the browser's installability check
// passes, the game's icons and a favicon; a reload with the network off plays; a new version
// served is offered, and taken when the player says so.
// Usage: node offline_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import {
  check, decodePng, launch, openPage, options, origin, run, served, site, statusText, waitFor, work,
} from './support.mjs';

await run(async () => {
  // --- The manifest, the icons and the browser's installability check --------------------------
  for (const [pageName, manifestName, program] of [['index.html', 'morvax.webmanifest', 'morvax'],
                                                    ['lesen.html', 'lesen.webmanifest', 'lesen']]) {
    const context = await launch();
    const seen = await openPage(context, pageName);
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    const manifest = await (await fetch(`${origin}/${manifestName}`)).json();
    const icons = await Promise.all(manifest.icons.map(async (icon) => {
      const response = await fetch(new URL(icon.src, `${origin}/`));
      const bytes = Buffer.from(await response.arrayBuffer());
      return { ...icon, ok: response.ok && bytes.readUInt32BE(16) === Number(icon.sizes.split('x')[0]) };
    }));
    check(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color &&
          ['fullscreen', 'standalone'].includes(manifest.display) && icons.every((icon) => icon.ok) &&
          icons.some((icon) => icon.sizes === '192x192') && icons.some((icon) => icon.sizes === '512x512') &&
          icons.some((icon) => icon.purpose === 'maskable'),
          `${pageName}: its manifest names the game, its colours, its display and its own icons at ` +
          icons.map((icon) => `${icon.sizes} ${icon.purpose}`).join(', '));
    // The icons are the ones the native make_icons draws with the programs' own routines.
    const nativeIcons = path.join(work, 'native-icons');
    execFileSync(path.join(path.dirname(options.morvax), 'packaging', 'make_icons'), ['--web', nativeIcons]);
    const differing = [...manifest.icons.map((icon) => icon.src), `icons/${program}-32.png`].filter((src) => {
      const drawn = decodePng(path.join(site, src));
      const native = decodePng(path.join(nativeIcons, path.basename(src)));
      return drawn.width !== native.width || !drawn.rgb.equals(native.rgb);
    });
    check(differing.length === 0, `${pageName}: its icons are the pixels the native make_icons draws` +
          (differing.length ? ': not ' + differing.join(', ') : ''));
    const favicon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    check((await fetch(favicon)).ok && favicon.includes(program), `${pageName}: a favicon, ${favicon}`);
    await waitFor(() => page.evaluate(() => navigator.serviceWorker.controller !== null), 10000);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `${pageName}: Chromium finds it installable: ` + JSON.stringify(installabilityErrors));
    await context.close();
  }

  // --- A reload with the network off plays, both pages, each the first visit of its browser ----
  // Each file of the page came once: the worker keeps it from the browser's cache, and the
  // notice's visit does not fetch the game.
  for (const [pageName, program, other] of [['index.html', 'morvax', 'lesen'], ['lesen.html', 'lesen', 'morvax']]) {
    const context = await launch();
    for (const file of Object.keys(served.files)) delete served.files[file];
    const seen = await openPage(context, pageName + '?trace');
    const { page } = seen;
    await waitFor(() => page.evaluate(() => navigator.serviceWorker.controller !== null), 10000);
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await page.waitForTimeout(500);
    // audio-worklet.js the page itself loads twice: as a script and as the sound's worklet.
    const twice = Object.entries(served.files)
      .filter(([file, times]) => times > 1 && file !== '/audio-worklet.js').map(([file]) => file);
    check(twice.length === 0 && served.files[`/${program}.wasm`] === 1 && !served.files[`/${other}.wasm`],
          `${pageName}: the first visit fetches each file once and not the other program's: ` +
          `${program}.wasm ${served.files[`/${program}.wasm`]} time(s), twice: ${twice.join(', ') || 'none'}`);
    await context.setOffline(true);
    seen.trace.length = 0;
    await page.reload();
    const ready = await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'), 10000);
    await page.keyboard.press('x');
    const played = pageName === 'index.html'
      ? await waitFor(() => seen.trace.includes('intro'), 5000)
      : await waitFor(() => seen.trace.some((line) => line.startsWith('tone ')), 5000);
    check(ready && played, `${pageName}: a reload with the network off plays`);
    await context.close();
  }

  // --- A new version is offered, and taken when the player says so -------------------------------
  {
    const context = await launch();
    const seen = await openPage(context, '?trace');
    const { page } = seen;
    await waitFor(() => page.evaluate(() => navigator.serviceWorker.controller !== null), 10000);
    const versionOf = () => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('morvax-')));
    const before = await versionOf();
    served.newVersion = true;
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const offered = await waitFor(() => page.evaluate(() => document.getElementById('new-version') !== null), 10000);
    const text = offered ? await page.evaluate(() => document.getElementById('new-version').textContent) : '';
    check(offered && text.includes('neue Version'), `a new version served is offered: "${text}"`);
    await Promise.all([page.waitForEvent('load'), page.click('#new-version button')]);
    await waitFor(async () => (await versionOf()).length === 1 && (await versionOf())[0] !== before[0], 10000);
    const after = await versionOf();
    check(after.length === 1 && after[0] !== before[0] && after[0].endsWith('test-new'),
          `"Jetzt laden" switches to it and drops the old one: ${before.join(', ')} → ${after.join(', ')}`);
    check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));
    served.newVersion = false;
    await context.close();
  }
});
