// The picture at 4:3 in every state, on a desktop and a phone, with every control in sight;
// every common desktop size in both languages, with the caption strip and without, and every
// phone size upright and on its side: the picture at 4:3, every control on the screen
// unscrolled with its whole label, nothing over anything else, no touch gestures.
// Usage: node layout_test.mjs --source DIR --morvax BIN --tone-reference BIN [--site DIR]
import {
  allInViewport, check, launch, openAndStart, openPage, pictureShape, run, statusText, waitFor,
} from './support.mjs';

// What is wrong with the page's layout at `width`: the page wider than the screen, a control
// or the picture off the screen or cut, one over another, the page scrolled; on a phone also
// touch gestures on the stage and the keyboard table shown.
function layoutFaults(page, width, { phone }) {
  return page.evaluate(([width, phone]) => {
    const found = [];
    // On a phone the page's layout widens to what it holds (innerWidth with it): wider than
    // the screen, it could be scrolled sideways or shown smaller.
    if (document.documentElement.scrollWidth > width + 0.5) {
      found.push(`the page is ${document.documentElement.scrollWidth} px wide on a screen of ${width}`);
    }
    const controls = [...document.querySelectorAll(
      '#touch button, #controls button, #controls a, #controls label, #view, #captions')]
      .filter((element) => element.getBoundingClientRect().width > 0);
    const kNames = { view: 'the picture', captions: 'the caption strip' };
    const named = controls.map((element) => ({
      element, box: element.getBoundingClientRect(),
      name: kNames[element.id] || `"${element.textContent.trim()}"`,
    }));
    for (const { element, box, name } of named) {
      if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
        found.push(`${name} off the screen`);
      }
      if (element.tagName === 'BUTTON' && (element.scrollWidth > element.clientWidth + 1 ||
                                           element.scrollHeight > element.clientHeight + 1)) {
        found.push(`${name} cut`);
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
    if (scrollX !== 0 || scrollY !== 0) found.push('the page scrolled');
    if (!phone) return found;
    const stage = getComputedStyle(document.getElementById('player'));
    if (stage.touchAction !== 'none' || stage.userSelect !== 'none') found.push('touch gestures on the stage');
    const keys = document.getElementById('keys');
    if (keys && keys.getBoundingClientRect().height > 0) found.push('the keyboard table shows');
    return found;
  }, [width, phone]);
}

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

  // --- Every common desktop size, in both languages, with and without the caption strip --------
  {
    const kSizes = [[800, 600], [1024, 700], [1280, 720], [1366, 768], [1920, 1080]];
    const context = await launch([], { viewport: { width: 1366, height: 768 } });
    for (const language of ['de', 'en']) {
      for (const captions of ['off', 'on']) {
        const seen = await openAndStart(context, `?trace&lang=${language}&captions=${captions}`);
        const { page } = seen;
        await waitFor(() => seen.trace.includes('intro'));
        for (const [width, height] of kSizes) {
          await page.setViewportSize({ width, height });
          await page.evaluate(() => new Promise((resolve) =>
            requestAnimationFrame(() => requestAnimationFrame(resolve))));
          const faults = await layoutFaults(page, width, { phone: false });
          const shape = await pictureShape(page);
          const shown = await page.evaluate(() => ({
            language: document.documentElement.lang,
            strip: document.getElementById('captions').getBoundingClientRect().height > 0,
          }));
          // Below the picture only the controls (and the strip): it keeps most of the height.
          const enough = shape.box.height >= (captions === 'on' ? 0.6 : 0.7) * height;
          check(shape.ok && enough && faults.length === 0 && shown.language === language &&
                shown.strip === (captions === 'on'),
                `desktop ${width} x ${height}, ${language}, captions ${captions}: the picture 4:3 and ` +
                `${enough ? 'large' : 'too small'} (${shape.text}), every control whole on the screen` +
                (faults.length ? ': ' + faults.join(', ') : ''));
        }
        check(seen.errors.length === 0, 'no console error: ' + seen.errors.join(' | '));
        await page.close();
      }
    }
    await context.close();
  }

  // --- Every phone size, upright and on its side ------------------------------------------------
  {
    const kSizes = [[320, 568], [360, 640], [375, 667], [390, 664], [390, 844], [412, 915],
                    [568, 320], [640, 360], [667, 375], [740, 360], [844, 390], [915, 412]];
    const phone = await launch([], { hasTouch: true, isMobile: true, deviceScaleFactor: 2,
                                     viewport: { width: 390, height: 844 } });
    const seen = await openPage(phone, '?trace');
    const { page } = seen;
    await waitFor(async () => (await statusText(page)).startsWith('Zum Starten'));
    await page.touchscreen.tap(5, 5);
    await waitFor(() => seen.trace.includes('intro'));
    for (const [width, height] of kSizes) {
      await page.setViewportSize({ width, height });
      await page.evaluate(() => new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const faults = await layoutFaults(page, width, { phone: true });
      const shape = await pictureShape(page);
      check(shape.ok && faults.length === 0,
            `phone ${width} x ${height}: the picture 4:3 (${shape.text}), every control whole on the screen` +
            (faults.length ? ': ' + faults.join(', ') : ''));
      // The settings, opened: every switch with its whole label on the screen, nothing to scroll.
      await page.locator('#access-open').tap();
      await waitFor(() => page.evaluate(() => document.getElementById('access').open), 3000);
      const panelFaults = await page.evaluate(() => {
        const found = [];
        const panel = document.getElementById('access');
        if (panel.scrollHeight > panel.clientHeight + 1) found.push(`the panel scrolls (${panel.scrollHeight} of ${panel.clientHeight} px shown)`);
        for (const element of panel.querySelectorAll('h2, label, input, output, button, p, small')) {
          const box = element.getBoundingClientRect();
          if (box.width === 0 || box.height === 0) continue;
          const name = `"${element.textContent.trim() || element.id}"`;
          if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
            found.push(`${name} off the screen`);
          }
          if (element.scrollWidth > element.clientWidth + 1) found.push(`${name} cut`);
        }
        return found;
      });
      await page.locator('#access-close').tap();
      const closed = await waitFor(() => page.evaluate(() => !document.getElementById('access').open), 3000);
      check(panelFaults.length === 0 && closed,
            `phone ${width} x ${height}: the settings open with every switch and label whole on the screen, and close` +
            (panelFaults.length ? ': ' + panelFaults.join(', ') : ''));
    }
    const motion = async (reducedMotion) => {
      await page.emulateMedia({ reducedMotion });
      const wanted = String(reducedMotion === 'reduce');
      await waitFor(async () => await page.evaluate(() => document.documentElement.dataset.reducedMotion) === wanted, 2000);
      return page.evaluate(() => document.documentElement.dataset.reducedMotion);
    };
    check(await motion('reduce') === 'true' && await motion('no-preference') === 'false',
          'the page follows the system\'s wish for less motion (prefers-reduced-motion)');
    await page.keyboard.press('Shift');
    check(await page.evaluate(() => document.getElementById('keys').getBoundingClientRect().height > 0),
          'a key pressed on the phone (a keyboard there) shows the keyboard table');
    await phone.close();
  }
});
