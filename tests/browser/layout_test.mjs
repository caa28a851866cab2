// The picture at 4:3 in every state, on a desktop and a phone, with every control in sight.
// Usage: node layout_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import {
  allInViewport, check, launch, openAndStart, openPage, pictureShape, run, statusText, waitFor,
} from './support.mjs';

await run(async () => {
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
});
