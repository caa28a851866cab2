// The browser edition's figures, each with its target: the bytes of the site, the time from the
// start input to the first picture, the page's CPU while idle in the title menu and in room 1
// (beside about:blank), and the time from a key press to the changed picture. Serves the site
// on a loopback port and drives headless Chromium.
// Usage: node bench/web_bench.mjs [SITE_DIR]   (default: build-web/site; `make web` builds it)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.resolve(process.argv[2] || path.join(source, 'build-web/site'));
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`no site in ${site}: make web builds it`);
  process.exit(1);
}
const { chromium } = await import(path.join(source, 'tests/browser/node_modules/playwright-core/index.mjs'));

function report(name, value, unit, target, met) {
  console.log(`${name.padEnd(44)} ${String(value).padStart(10)} ${unit.padEnd(4)} target ${target}` +
              `  ${met ? 'met' : 'MISSED'}`);
}

// --- Bytes: each page with everything it loads ---------------------------------------------
// The page's parts (page/*.js) are loaded by both pages.
const pageParts = fs.readdirSync(path.join(site, 'page')).map((name) => 'page/' + name);
// The favicon, the manifest and the service worker too, which keeps what the game's page
// needs (the icons for a home screen are fetched only when it is installed).
const kShared = ['page.css', 'audio-worklet.js', 'unserved.js', 'sw.js', ...pageParts];
const kPages = {
  'index.html': ['index.html', ...kShared, 'morvax.webmanifest', 'icons/morvax-32.png', 'morvax.js', 'morvax.wasm'],
  'lesen.html': ['lesen.html', ...kShared, 'lesen.webmanifest', 'icons/lesen-32.png', 'lesen.js', 'lesen.wasm'],
};
for (const [page, files] of Object.entries(kPages)) {
  let raw = 0;
  let gzip = 0;
  const parts = [];
  for (const file of files) {
    const body = fs.readFileSync(path.join(site, file));
    const packed = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gzip += packed;
    parts.push([file, body.length, packed]);
  }
  report(`${page}: bytes with all it loads, raw`, raw, 'B', '< 400000', raw < 400000);
  report(`${page}: the same gzipped`, gzip, 'B', '(for the record)', true);
  // Where they go, the largest first (the page's parts together).
  const modules = parts.filter(([file]) => file.startsWith('page/'));
  const grouped = [...parts.filter(([file]) => !file.startsWith('page/')),
                   [`page/*.js (${modules.length})`, modules.reduce((sum, [, bytes]) => sum + bytes, 0),
                    modules.reduce((sum, [, , packed]) => sum + packed, 0)]];
  for (const [file, bytes, packed] of grouped.sort((a, b) => b[1] - a[1])) {
    console.log(`  ${file.padEnd(42)} ${String(bytes).padStart(10)} B  gzipped ${String(packed).padStart(7)} B`);
  }
}
const itchZip = path.join(path.dirname(site), 'morvax-itch.zip');
if (fs.existsSync(itchZip)) {
  const files = execFileSync('python3', ['-m', 'zipfile', '-l', itchZip], { encoding: 'utf8' }).trim().split('\n').length - 1;
  report('the itch.io ZIP: files', files, '', '<= 1000', files <= 1000);
  report('the itch.io ZIP: bytes', fs.statSync(itchZip).size, 'B', '(for the record)', true);
}

// --- The site on a loopback port ---------------------------------------------------------------
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://localhost').pathname;
  const file = path.join(site, name === '/' ? 'index.html' : name);
  fs.readFile(file, (error, body) => {
    response.writeHead(error ? 404 : 200, { 'content-type': kTypes[path.extname(file)] || 'application/octet-stream' });
    response.end(error ? '' : body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
// A browser server, so the process tree whose CPU time is measured is known.
const browserServer = await chromium.launchServer({
  executablePath: fs.existsSync('/usr/lib/chromium/chromium-headless-shell')
    ? '/usr/lib/chromium/chromium-headless-shell' : 'chromium-headless-shell',
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const browser = await chromium.connect(browserServer.wsEndpoint());

try {
  // --- The start input to the first picture (the page's own marks), five fresh loads --------
  const loads = [];
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(origin + '/');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Zum Starten'));
    loads.push(await page.evaluate(() => performance.now()));
    await page.keyboard.press('x');
    await page.waitForFunction(() => performance.getEntriesByName('morvax-first-picture').length > 0);
    starts.push(await page.evaluate(() => performance.getEntriesByName('morvax-first-picture')[0].startTime -
                                          performance.getEntriesByName('morvax-start')[0].startTime));
    await context.close();
  }
  loads.sort((a, b) => a - b);
  starts.sort((a, b) => a - b);
  report('load to the start prompt (median of 5)', loads[2].toFixed(0), 'ms', '(for the record)', true);
  report('start input to first picture (median of 5)', starts[2].toFixed(0), 'ms', '<= 300', starts[2] <= 300);
  report('start input to first picture (slowest of 5)', starts[4].toFixed(0), 'ms', '<= 300', starts[4] <= 300);

  const tree = () => {
    // The browser and all its children (renderer, audio and GPU processes).
    const root = browserServer.process().pid;
    const all = execFileSync('ps', ['-e', '-o', 'pid=,ppid='], { encoding: 'utf8' }).trim().split('\n')
      .map((line) => line.trim().split(/\s+/).map(Number));
    const pids = new Set([root]);
    for (let grew = true; grew;) {
      grew = false;
      for (const [pid, ppid] of all) {
        if (pids.has(ppid) && !pids.has(pid)) {
          pids.add(pid);
          grew = true;
        }
      }
    }
    return [...pids];
  };
  const ticks = (pids) => {
    let sum = 0;
    for (const pid of pids) {
      try {
        const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
        sum += Number(fields[11]) + Number(fields[12]);  // utime + stime
      } catch {
        // the process ended meanwhile
      }
    }
    return sum;
  };
  const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
  const idleCpu = async (seconds) => {
    const pids = tree();
    const before = ticks(pids);
    const started = Date.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    return (ticks(pids) - before) / clockTicks / ((Date.now() - started) / 1000) * 100;
  };
  // --- Idle in the title menu and in room 1: CPU of every process of the browser, beside the
  // same browser showing about:blank. The page looks for game pads all the while, in short
  // looks (web/page/pads.js).
  const blankContext = await browser.newContext();
  const blank = await blankContext.newPage();
  await blank.goto('about:blank');
  await blank.waitForTimeout(2000);
  const blankCpu = await idleCpu(20);
  report('about:blank, all browser processes', blankCpu.toFixed(2), '%', '(for the record)', true);
  await blankContext.close();
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.keyTimes = [];
    window.pictureTimes = [];
    document.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.pictureTimes.push(performance.now());
      return put.apply(this, args);
    };
  });
  await page.goto(origin + '/');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Zum Starten'));
  await page.keyboard.press('x');  // starts the program
  await page.waitForFunction(() => window.morvaxPage.picturesDrawn() > 0);
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('x');
    await page.waitForTimeout(300);
  }
  await page.waitForTimeout(2000);
  const titleCpu = await idleCpu(20);
  report('idle in the title menu, all browser processes', titleCpu.toFixed(2), '%', '<= 1 of one core', titleCpu <= 1);
  report('idle in the title menu, more than about:blank', (titleCpu - blankCpu).toFixed(2), '%', '(for the record)', true);

  // --- Key to changed picture: "." and "," move the menu's arrow ------------------------------
  const latencies = [];
  for (let i = 0; i < 20; ++i) {
    await page.evaluate(() => { window.pictureTimes.length = 0; window.keyTimes.length = 0; });
    await page.keyboard.press(i % 2 === 0 ? '.' : ',');
    await page.waitForTimeout(250);
    latencies.push(await page.evaluate(() => {
      const key = window.keyTimes[0];
      const shown = window.pictureTimes.find((t) => t >= key);
      return shown === undefined ? Infinity : shown - key;
    }));
  }
  latencies.sort((a, b) => a - b);
  const median = latencies[10];
  const worst = latencies[latencies.length - 1];
  const frameMs = 1000 / 60;
  report('key to changed picture, median of 20', median.toFixed(1), 'ms', `<= ${frameMs.toFixed(1)} (a frame)`, median <= frameMs);
  report('key to changed picture, slowest of 20', worst.toFixed(1), 'ms', `<= ${frameMs.toFixed(1)} (a frame)`, worst <= frameMs);

  // The arrow is back on "Spiel starten", which leads into room 1: the figure stands there
  // and the room waits for keys.
  await page.keyboard.press('-');
  await page.waitForTimeout(3000);
  const roomCpu = await idleCpu(20);
  report('idle in room 1, all browser processes', roomCpu.toFixed(2), '%', '<= 1 of one core', roomCpu <= 1);
  report('idle in room 1, more than about:blank', (roomCpu - blankCpu).toFixed(2), '%', '(for the record)', true);

  // --- Jumps from idle in room 1: each of a jump's four steps stands its tone's 27.5 ms --------
  // The figure jumps right from column 2 to 6 and back, each jump after a different idle time,
  // so the key lands anywhere in the page's idle batch. The pictures the program hands to the
  // page after the key are the steps; a step cut short shows as an interval under 25 ms.
  // The program's picture callback: when each picture is handed to the page.
  await page.evaluate(() => {
    window.showTimes = [];
    const show = window.morvaxPage.show;
    window.morvaxPage.show = function (...args) {
      window.showTimes.push(performance.now());
      return show.apply(this, args);
    };
  });
  const firstSteps = [];
  let wholeJumps = 0;
  const kJumps = 24;
  for (let i = 0; i < kJumps; ++i) {
    await page.waitForTimeout(400 + (i * 37) % 300);
    await page.evaluate(() => { window.showTimes.length = 0; window.keyTimes.length = 0; });
    await page.keyboard.press(i % 2 === 0 ? 'q' : 'a');
    await page.waitForTimeout(300);
    const steps = await page.evaluate(() => {
      const key = window.keyTimes[0];
      // The jump's four steps are the last pictures within its 110 ms (an idle pass may have
      // handed one over just before the key's).
      return window.showTimes.filter((t) => t >= key && t < key + 125).slice(-4);
    });
    const intervals = steps.slice(1).map((t, k) => t - steps[k]);
    if (intervals.length > 0) firstSteps.push(intervals[0]);
    if (steps.length === 4 && intervals.every((ms) => ms >= 25)) {
      ++wholeJumps;
    } else if (process.env.WEB_BENCH_DEBUG) {
      console.log(`  jump ${i}: steps after ${intervals.map((ms) => ms.toFixed(1)).join(', ')} ms`);
    }
  }
  firstSteps.sort((a, b) => a - b);
  report('jumps from idle with every step >= 25 ms', `${wholeJumps}/${kJumps}`, '', `${kJumps}/${kJumps}`,
         wholeJumps === kJumps);
  report('first step of a jump from idle, shortest', (firstSteps[0] ?? 0).toFixed(1), 'ms', '>= 25',
         (firstSteps[0] ?? 0) >= 25);
  report('first step of a jump from idle, median',
         (firstSteps[Math.floor(firstSteps.length / 2)] ?? 0).toFixed(1), 'ms', '27.5', true);
  await context.close();

  // --- F4 loads a save as long as the whole winning game: the key to its picture ---------------
  {
    const saveContext = await browser.newContext();
    const savePage = await saveContext.newPage();
    await savePage.addInitScript(() => {
      window.keyTimes = [];
      window.pictureTimes = [];
      window.loadedTimes = [];
      document.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.pictureTimes.push(performance.now());
        return put.apply(this, args);
      };
    });
    await savePage.goto(origin + '/');
    const winGame = fs.readFileSync(path.join(source, 'tests/fixtures/win.rec'), 'utf8');
    await savePage.evaluate((text) => localStorage.setItem('morvax-save:win.save',
                                                          JSON.stringify({ time: Date.now() + 1e9, text })), winGame);
    await savePage.waitForFunction(() => document.getElementById('status').textContent.startsWith('Zum Starten'));
    await savePage.keyboard.press('x');
    await savePage.waitForFunction(() => window.morvaxPage.picturesDrawn() > 0);
    await savePage.evaluate(() => {
      const say = window.morvaxPage.savesSay;
      window.morvaxPage.savesSay = (what, detail) => {
        if (what === 'loaded') window.loadedTimes.push(performance.now());
        return say(what, detail);
      };
    });
    const loadsMs = [];
    for (let i = 0; i < 5; ++i) {
      await savePage.evaluate(() => { window.keyTimes.length = 0; window.pictureTimes.length = 0; window.loadedTimes.length = 0; });
      await savePage.keyboard.press('F4');
      await savePage.waitForFunction(() => window.loadedTimes.length > 0 &&
        window.pictureTimes.some((t) => t >= window.loadedTimes[0]), null, { timeout: 10000 });
      loadsMs.push(await savePage.evaluate(() =>
        window.pictureTimes.find((t) => t >= window.loadedTimes[0]) - window.keyTimes[0]));
      await savePage.waitForTimeout(500);
    }
    loadsMs.sort((a, b) => a - b);
    report('F4: a win.rec-long save shown, median of 5', loadsMs[2].toFixed(0), 'ms', '<= 200',
           loadsMs[2] <= 200);
    report('F4: a win.rec-long save shown, slowest of 5', loadsMs[4].toFixed(0), 'ms', '<= 200',
           loadsMs[4] <= 200);
    await saveContext.close();
  }
} finally {
  await browser.close();
  await browserServer.close();
  server.close();
}
