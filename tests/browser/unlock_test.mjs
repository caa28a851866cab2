// Sound from the player's first input of any kind, with raw input and nothing evaluated in
// the page before it (an evaluate would count as the player's gesture): a key or a click on a
// desktop, a tap on a phone upright and on its side, on both pages; a start by a pad's button
// alone shows the sound-off badge, and one tap turns the sound on.
// Usage: node unlock_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import {
  addSoundProbe, centreOf, check, count, kPhoneLandscape, kPhonePortrait, launch, openPage,
  probed, rawClick, rawKey, rawTap, run, waitFor,
} from './support.mjs';

const kPrompt = 'status Zum Starten eine Taste drücken oder tippen';
const kDesktop = { viewport: { width: 1366, height: 768 } };

// A fresh browser on `query`, the probe listening, up to the start prompt.
async function openProbed(device, query, initScript = null) {
  const context = await launch([], device);
  const page = await context.newPage();
  await addSoundProbe(page);
  if (initScript) await page.addInitScript(initScript);
  const seen = await openPage(context, query, page);
  const cdp = await context.newCDPSession(page);
  // The first input must come once the page shows its prompt, else it tries nothing.
  if (!await waitFor(() => probed(seen).includes(kPrompt), 30000)) {
    throw new Error(`${query}: no start prompt within 30 s: ${probed(seen).join(', ')}`);
  }
  return { context, page, seen, cdp };
}

const blocks = (seen, what) => count(probed(seen), 'block ' + what);
const running = (seen) => probed(seen).includes('state running');

await run(async () => {
  // One input of each kind, each in a fresh browser: key, click, tap upright, tap on its side.
  const ways = [
    ['a key on a desktop', kDesktop, (cdp) => rawKey(cdp, 'x'), (cdp) => rawKey(cdp, 'x'), (cdp) => rawKey(cdp, '.')],
    ['a click on a desktop', kDesktop, async (cdp) => rawClick(cdp, await centreOf(cdp, '#stage')),
     (cdp) => rawKey(cdp, 'x'), (cdp) => rawKey(cdp, '.')],
    ['a tap on a phone upright', kPhonePortrait, async (cdp) => rawTap(cdp, await centreOf(cdp, '#stage')),
     async (cdp) => rawTap(cdp, await centreOf(cdp, '#touch-menu [data-key="x"]')),
     async (cdp) => rawTap(cdp, await centreOf(cdp, '#touch-menu [data-key="."]'))],
    ['a tap on a phone on its side', kPhoneLandscape, async (cdp) => rawTap(cdp, await centreOf(cdp, '#stage')),
     async (cdp) => rawTap(cdp, await centreOf(cdp, '#touch-menu [data-key="x"]')),
     async (cdp) => rawTap(cdp, await centreOf(cdp, '#touch-menu [data-key="."]'))],
  ];
  for (const [way, device, first, next, arrow] of ways) {
    // The notice's tune, which begins at once: heard from the first input on.
    {
      const { context, seen, cdp } = await openProbed(device, 'lesen.html?trace');
      await first(cdp);
      await waitFor(() => count(seen.trace, 'tone 42 1') > 0 && blocks(seen, 'sounding played') > 20, 15000);
      await new Promise((resolve) => setTimeout(resolve, 800));
      check(running(seen) && blocks(seen, 'sounding played') > 20 && blocks(seen, 'sounding late') === 0 &&
            !seen.trace.some((line) => line.startsWith('key ')),
            `lesen, ${way}: the input starts the notice, not passed on, and its tune is heard ` +
            `(${blocks(seen, 'sounding played')} sounding blocks played, ${blocks(seen, 'sounding late')} late)`);
      await context.close();
    }
    // The game: the device runs after the first input alone, and the menu's first tone is heard.
    {
      const { context, seen, cdp } = await openProbed(device, '?trace');
      await first(cdp);
      const on = await waitFor(() => running(seen) && seen.trace.includes('intro'), 20000);
      check(on, `the game, ${way}: the first input starts it and the sound`);
      for (let pressed = 1; pressed <= 4; ++pressed) {
        await next(cdp);
        await waitFor(() => count(seen.trace, 'key x') === pressed, 20000);
      }
      await arrow(cdp);
      await waitFor(() => seen.trace.includes('tone 50 1'), 20000);
      await waitFor(() => blocks(seen, 'sounding played') > 0, 20000);
      await new Promise((resolve) => setTimeout(resolve, 500));
      check(blocks(seen, 'sounding played') > 0 && blocks(seen, 'sounding late') === 0,
            `the game, ${way}: the menu's first tone is heard (${blocks(seen, 'sounding played')} blocks played)`);
      check(seen.errors.length === 0, `the game, ${way}: no console error: ` + seen.errors.join(' | '));
      await context.close();
    }
  }

  // A pad's button alone starts the game: the browser keeps the sound off, the badge says so
  // (in its live region too), and one tap turns the sound on. The pad is pressed by a timer in
  // the page once the prompt shows.
  {
    const { context, seen, cdp } = await openProbed(kPhonePortrait, '?trace', () => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'Fake pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                    buttons, axes: [0, 0, 0, 0], timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
      const press = () => {
        if (!document.getElementById('status').textContent.startsWith('Zum Starten')) {
          setTimeout(press, 50);
          return;
        }
        window.dispatchEvent(new Event('gamepadconnected'));
        buttons[0] = { pressed: true, touched: true, value: 1 };
        setTimeout(() => { buttons[0] = { pressed: false, touched: false, value: 0 }; }, 300);
      };
      document.addEventListener('DOMContentLoaded', press);
    });
    const kBadge = 'badge Kein Ton – ein Tippen oder eine Taste schaltet ihn ein';
    const shown = await waitFor(() => probed(seen).includes(kBadge), 20000);
    check(shown && seen.trace.includes('intro') && !running(seen),
          'a pad-only start: the game runs, the sound is off and the badge says so: ' +
          probed(seen).filter((line) => line.startsWith('badge') || line.startsWith('state')).join(', '));
    const badge = await centreOf(cdp, '#sound-off');
    const view = await centreOf(cdp, '#view');
    check(Math.abs(badge.x - view.x) < 200 && badge.y < view.y, 'the badge lies on the picture');
    await rawTap(cdp, view);
    check(await waitFor(() => running(seen) && probed(seen).at(-1) !== kBadge &&
                        probed(seen).includes('badge '), 20000),
          'one tap turns the sound on and the badge goes: ' + probed(seen).slice(-3).join(', '));
    await context.close();
  }
});
