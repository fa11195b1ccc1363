// measure.mjs -- what the browser build costs, in Debian's chromium driven headless by
// puppeteer-core: time from asking for the page to the title, the page's main-thread
// busy share at the title in a visible tab and in a hidden one, and a screenshot of the
// page in a window larger than the stage (build-web/test/page-1280x900.png).
//
//   node tests/web/measure.mjs BUILD_WEB_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const [webDir] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: measure.mjs BUILD_WEB_DIR');
  process.exit(2);
}
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(path.resolve(dir), name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The share of `ms` the page's main thread spent running tasks.
async function busyShare(session, ms) {
  const task = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await task();
  await sleep(ms);
  return (await task() - before) / (ms / 1000);
}

async function main() {
  const server = await serve(webDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
    defaultViewport: { width: 1280, height: 900 },
  });
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const began = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: 120000 });
    await sleep(1500);
    await page.mouse.click(640, 450);  // skips the opening movie
    await sleep(4000);
    console.log(`measure: title within ${((Date.now() - began) / 1000).toFixed(1)} s of asking for the page`);
    const shots = path.join(webDir, 'test');
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, 'page-1280x900.png') });
    console.log(`measure: visible tab at the title: main thread busy ${(100 * await busyShare(session, 10000)).toFixed(2)} %`);
    const other = await browser.newPage();
    await other.bringToFront();
    const state = await page.evaluate(() => document.visibilityState);
    console.log(`measure: ${state} tab at the title: main thread busy ${(100 * await busyShare(session, 10000)).toFixed(2)} %`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`measure failed: ${e.message}`);
  process.exit(1);
});
