// page.mjs -- what the browser scripts share: build-web/ served on 127.0.0.1 and
// Debian's chromium started headless by puppeteer-core (NODE_PATH names its modules).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.json': 'application/json',
                 '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves `dir` on a free port as scripts/web-serve does (NAME.gz in place of NAME to a
// browser that takes gzip, byte ranges of the rest); resolves to the server, the page's
// address, the bytes sent so far (`sent()`) and by file (`sentByFile()`), and those of the
// answers begun before a time (`sentBefore(at)`: `{ all, byFile }`), and when a file was
// first asked for (`firstAsked(name)`). With
// `{ keep: true }` browsers may keep what it sends for ten minutes, as a host should let
// them; else nothing is kept. A test may set `refuse(name, range)` on the answer to have
// requests answered 503 while it says yes.
export function serve(dir, { keep = false } = {}) {
  const root = path.resolve(dir);
  let sent = 0;
  const byFile = new Map();
  const log = [];
  const answer = {};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (answer.refuse && answer.refuse(name, req.headers.range || '')) {
      res.writeHead(503);
      res.end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': keep ? 'max-age=600' : 'no-store' };
    let body = file, start = 0, end = fs.statSync(file).size - 1, status = 200;
    const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
    if (fs.existsSync(file + '.gz') && /gzip/.test(req.headers['accept-encoding'] || '')) {
      body = file + '.gz';
      end = fs.statSync(body).size - 1;
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    } else if (range) {
      const size = end + 1;
      start = Number(range[1]);
      end = Math.min(range[2] ? Number(range[2]) : size - 1, size - 1);
      if (start > end) {
        res.writeHead(416, { 'Content-Range': `bytes */${size}` });
        res.end();
        return;
      }
      status = 206;
      headers['Content-Range'] = `bytes ${start}-${end}/${size}`;
    }
    headers['Content-Length'] = String(end - start + 1);
    sent += end - start + 1;
    byFile.set(name, (byFile.get(name) || 0) + end - start + 1);
    log.push({ at: Date.now(), name, bytes: end - start + 1 });
    res.writeHead(status, headers);
    fs.createReadStream(body, { start, end }).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve(Object.assign(answer, { server, url: `http://127.0.0.1:${server.address().port}/`,
                                    sent: () => sent, sentByFile: () => new Map(byFile),
                                    sentBefore: (at) => sentBefore(log, at),
                                    firstAsked: (name) => (log.find((e) => e.name === name) || {}).at }))));
}

// The bytes of the answers begun before the time `at` (of Date.now()), in all and by file.
function sentBefore(log, at) {
  const byFile = new Map();
  let all = 0;
  for (const entry of log) {
    if (entry.at > at) continue;
    all += entry.bytes;
    byFile.set(entry.name, (byFile.get(entry.name) || 0) + entry.bytes);
  }
  return { all, byFile };
}

// A page that shows the stage at 800 x 600 at its top left: the page's buttons take a
// strip beside it (share/web/index.html).
export const kStageViewport = { width: 852, height: 600 };

// Chromium on a scratch profile (kept across page reloads, removed by close()), sound
// allowed without a click, or with `{ gesture: true }` only after one, as browsers
// start it for people.
export async function launch(viewport, { gesture = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader',
           `--autoplay-policy=${gesture ? 'document-user-activation-required' : 'no-user-gesture-required'}`],
    defaultViewport: viewport,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// What `expression` gives in the page, read through the DevTools protocol's own evaluation,
// without the user activation that puppeteer's evaluate brings (which would let the sound
// start without a gesture).
export async function look(session, expression) {
  const { result, exceptionDetails } =
      await session.send('Runtime.evaluate', { expression, returnByValue: true });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

// Polls `expression` in the page until `done` says yes of it; the last answer.
export async function waitInPage(session, expression, done, timeoutMs, what) {
  let value;
  for (const began = Date.now(); Date.now() - began < timeoutMs;
       await new Promise((r) => setTimeout(r, 100))) {
    value = await look(session, expression);
    if (done(value)) return value;
  }
  throw new Error(`${what}: still ${JSON.stringify(value)} after ${timeoutMs / 1000} s`);
}

// Opens the page and waits until the player has started.
export async function openPlayer(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: 120000 });
}

// The headless player's pictures of moments of the demo in `demoDir`: runs played one
// after another on one scratch copy of it (so that a later run sees the saves and read
// marks of an earlier one), each {events, times, maxMs, env (added to the player's
// environment)}; the snapshots of every run, in order.
export function headlessPictures(player, demoDir, ...runs) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-web-'));
  const game = path.join(scratch, 'game');
  fs.cpSync(demoDir, game, { recursive: true });
  const shots = [];
  runs.forEach(({ events, times, maxMs, env = {} }, run) => {
    const list = path.join(scratch, `events${run}.txt`);
    fs.writeFileSync(list, events);
    const args = ['--headless', '--game', game, '--events', list, '--max-ms', String(maxMs), '--quiet'];
    const files = times.map((t) => path.join(scratch, `run${run}-at${t}.png`));
    times.forEach((t, i) => args.push('--snapshot', `${t}:${files[i]}`));
    const result = spawnSync(player, args, { encoding: 'utf8', env: { ...process.env, ...env } });
    if (result.status !== 0) throw new Error(`headless player: ${result.status} ${result.stderr}`);
    shots.push(...files.map((f) => fs.readFileSync(f)));
  });
  fs.rmSync(scratch, { recursive: true, force: true });
  return shots;
}

// The blank page of `browser` where pictures are worked on, opened once: a page opened
// comes to the front, which holds back the player's frames until it is brought back.
const workPages = new WeakMap();
async function workPage(browser) {
  let page = workPages.get(browser);
  if (!page || page.isClosed()) {
    page = await browser.newPage();
    workPages.set(browser, page);
  }
  return page;
}

// Runs `work(a, b)` on two PNG pictures decoded in a blank page of the browser (which
// decodes PNG for us): each an ImageData at its own size, or at `size` when given.
export async function withPictures(browser, a, b, work, size = null) {
  const page = await workPage(browser);
  const result = await page.evaluate(async (a64, b64, size, work) => {
    const load = (b64) => new Promise((ok, fail) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = fail;
      img.src = 'data:image/png;base64,' + b64;
    });
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = size ? size[0] : img.naturalWidth;
      c.height = size ? size[1] : img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, c.width, c.height);
      return g.getImageData(0, 0, c.width, c.height);
    };
    return (0, eval)('(' + work + ')')(pixels(await load(a64)), pixels(await load(b64)));
  }, a.toString('base64'), b.toString('base64'), size, work.toString());
  return result;
}

// The share of pixels whose colour differs by more than `tolerance` in a channel, the
// two pictures seen at the stage's 800 x 600.
export function difference(browser, a, b, tolerance = 40) {
  return withPictures(browser, a, b, new Function('a', 'b', `
    let differing = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      if (Math.abs(a.data[i] - b.data[i]) > ${tolerance} ||
          Math.abs(a.data[i + 1] - b.data[i + 1]) > ${tolerance} ||
          Math.abs(a.data[i + 2] - b.data[i + 2]) > ${tolerance})
        ++differing;
    }
    return differing / (a.data.length / 4);`), [800, 600]);
}

// The box (in the pictures' pixels) that the light grey of a menu or form covers in
// `after` and not in `before`, and the share of that box's pixels that are dark ink.
export function lightBox(browser, before, after) {
  return withPictures(browser, before, after, (a, b) => {
    const light = (p, i) => p.data[i] > 215 && p.data[i + 1] > 215 && p.data[i + 2] > 215 &&
                            Math.abs(p.data[i] - p.data[i + 2]) < 16;
    let x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (let y = 0; y < a.height; ++y)
      for (let x = 0; x < a.width; ++x) {
        const i = (y * a.width + x) * 4;
        if (light(b, i) && !light(a, i)) {
          x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
        }
      }
    if (x1 < 0) return null;
    let ink = 0;
    for (let y = y0; y <= y1; ++y)
      for (let x = x0; x <= x1; ++x) {
        const i = (y * b.width + x) * 4;
        if (b.data[i] + b.data[i + 1] + b.data[i + 2] < 3 * 100) ++ink;
      }
    return { x: x0, y: y0, width: x1 - x0 + 1, height: y1 - y0 + 1,
             ink: ink / ((x1 - x0 + 1) * (y1 - y0 + 1)) };
  });
}

// The stage's box in the page, in CSS pixels.
export function stageBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

// A point of the stage (800 x 600) in the page.
export async function onStage(page, [x, y]) {
  const box = await stageBox(page);
  return [box.x + (x * box.width) / 800, box.y + (y * box.height) / 600];
}

// A screenshot of the stage (a WebGL canvas: clipped within the viewport, or it can come
// out black).
export async function stageShot(page) {
  const clip = await stageBox(page);
  return Buffer.from(await page.screenshot({ clip, captureBeyondViewport: false }));
}

// Waits until the page's stage shows `expected` (at most `share` of the pixels
// differing), saving the matching screenshot as `file` and the expected picture beside
// it; fails with the last one saved. With `seen`, sets `seen.at` to when the matching
// screenshot was asked for: comparing takes a while on a slowed page.
export async function waitForStage(browser, page, expected, file, timeoutMs = 60000, share = 0.02,
                                   seen = null) {
  const began = Date.now();
  let last, diff = 1;
  while (Date.now() - began < timeoutMs) {
    if (seen) seen.at = Date.now();
    last = await stageShot(page);
    diff = await difference(browser, last, expected);
    // The blank page that compared them came to the front, which holds back the
    // player's frames.
    await page.bringToFront();
    if (diff <= share) break;
    await new Promise((r) => setTimeout(r, 250));
  }
  fs.writeFileSync(file, last);
  fs.writeFileSync(file.replace('.png', '-expected.png'), expected);
  const name = path.basename(file);
  const seconds = ((Date.now() - began) / 1000).toFixed(1);
  if (diff > share)
    throw new Error(`${name}: ${(diff * 100).toFixed(1)} % of the pixels differ after ${seconds} s`);
  console.log(`${name} matched (${(diff * 100).toFixed(2)} % differing) after ${seconds} s`);
  return Date.now() - began;
}
