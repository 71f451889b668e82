// Plays the browser build in headless Chromium, as a phone would: the page at a fixed step, a finger on
// the screen through the DevTools protocol, victory reported by the page, a frame compared with the
// desktop's headless run, and progress kept across a reload.
//   node browser_test.mjs SITE_DIR NATIVE_FRAME_PNG FRAME
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [siteDir, nativePng, frameText] = process.argv.slice(2);
const comparedFrame = Number(frameText);
const results = [];

function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

function findChromium() {
  if (process.env.DAUB_CHROMIUM) return process.env.DAUB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH (set DAUB_CHROMIUM)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };
// Only this machine can reach it.
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = url.pathname === '/native.png' ? nativePng
      : path.join(siteDir, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
  if (!file.startsWith(siteDir) && file !== nativePng) { res.writeHead(403).end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'daub-chromium-'));
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
              '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--disable-quic', `--user-data-dir=${profile}`, '--window-size=540,960'];
// Chromium refuses to start as root with its sandbox on; users are not root and keep it.
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, userDataDir: profile });

async function until(page, what, condition, seconds, ...args) {
  try {
    await page.waitForFunction(condition, { timeout: seconds * 1000, polling: 100 }, ...args);
    return true;
  } catch {
    const state = await page.evaluate(() => JSON.stringify(window.daubState));
    console.log(`  timed out waiting for ${what}; page state ${state}`);
    return false;
  }
}

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') console.log('  page:', m.text()); });
  // bot=1: after the finger's tap the bot plays level 1's fights.
  await page.goto(`${base}?fixed=1&bot=1&width=540&height=960&pauseAt=${comparedFrame}`);
  check('the page starts the game', await until(page, 'the start', () => window.daubState && window.daubState.started, 60));
  check(`the game reaches frame ${comparedFrame}`,
        await until(page, 'the frame', (n) => window.daubState.frame >= n, 120, comparedFrame));
  if (process.env.DAUB_WEB_SHOTS) await page.screenshot({ path: path.join(process.env.DAUB_WEB_SHOTS, 'start.png') });

  // The frame against the desktop's: mean difference per channel, and the share of pixels far apart.
  const difference = await page.evaluate(async () => {
    const image = new Image();
    image.src = '/native.png';
    await image.decode();
    const w = image.width, h = image.height;
    const read = (source) => {
      const c = document.createElement('canvas');
      c.width = w; c.height = h;
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const native = read(image), page = read(document.getElementById('canvas'));
    let sum = 0, far = 0;
    for (let i = 0; i < native.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(native[i + k] - page[i + k]));
      sum += d;
      if (d > 48) ++far;
    }
    return { mean: sum / (w * h), farShare: far / (w * h), size: `${w}x${h}` };
  });
  check('the page draws the frame the desktop draws', difference.mean < 6 && difference.farShare < 0.02,
        JSON.stringify(difference));

  await page.evaluate(() => Module.ccall('daub_resume', null, [], []));
  // A finger on the screen, as a phone sends it.
  const cdp = await page.createCDPSession();
  const finger = [{ x: 270, y: 600, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check('level 1 is won after the tap (the bot fighting)',
        await until(page, 'the victory', () => window.daubState.outcomes.some((o) => o.kind === 'victory'), 400));
  const outcome = await page.evaluate(() => window.daubState.outcomes[0]);
  if (process.env.DAUB_WEB_SHOTS) await page.screenshot({ path: path.join(process.env.DAUB_WEB_SHOTS, 'victory.png') });
  check('the victory is level 1\'s', outcome && outcome.level === 1, JSON.stringify(outcome));

  // The browser keeps the progress: a reload starts the next level.
  await new Promise((r) => setTimeout(r, 500));
  await page.goto(`${base}?fixed=1&width=540&height=960`);
  check('after a reload the next level starts',
        await until(page, 'level 2', () => window.daubState.level === 2, 60));
  const error = await page.evaluate(() => window.daubState.error);
  check('the page shows no error', !error, error || '');
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const passed = results.filter(Boolean).length;
console.log(`web: ${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
