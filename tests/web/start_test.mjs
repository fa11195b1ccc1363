// start_test.mjs -- how the page starts on a phone's connection, in Debian's chromium driven
// headless by puppeteer-core as puppeteer's 'iPhone 13 landscape' (844 x 390, touch) at
// 20 Mbit/s with 40 ms of latency and the CPU slowed four times: the title shows (the
// opening movie skipped by a tap, as a player would) having sent at most the budget below,
// within a generous limit; the page's main-thread share at the title; a second visit with
// the network off reaches the title from what the first one kept, asking the server for
// nothing; and a container the server stops giving after its table came is reported as a
// damaged entry, and the game goes on to its title.
//
//   node tests/web/start_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import { difference, headlessPictures, launch, serve, stageShot, waitForStage } from './page.mjs';

const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');

const [webDir, player, demoDir] = process.argv.slice(2);
if (!webDir || !player || !demoDir) {
  console.error('usage: start_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR');
  process.exit(2);
}
const shotsDir = path.join(webDir, 'test');
fs.mkdirSync(shotsDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What may be sent before the title shows (today 3.9 MB: the player 2.1 MB compressed,
// the opening movie 0.9 MB, the title's pictures and music 0.9 MB; the fonts come after),
// and how long it may take here (the machine that runs the tests is slower and busier
// than a phone; the figure is printed).
const kBudget = 4.2 * 1000 * 1000;
const kTitleWithinMs = 30000;
const kPhone = { download: 20e6 / 8, upload: 5e6 / 8, latency: 40 };

async function onStage(page, [x, y]) {
  const r = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height };
  });
  return [r.x + (x * r.width) / 800, r.y + (y * r.height) / 600];
}

// Waits for the title, the opening movie skipped by a tap as soon as it can be; resolves to
// when the first screenshot that showed it was asked for. The stage is taken often and only
// now and then compared (comparing takes the page from the front, which holds back its
// frames); the first match is sought among the shots afterwards.
async function titleByTaps(browser, page, title, shot) {
  const skip = setInterval(async () => {
    try {
      const [x, y] = await onStage(page, [400, 300]);
      await page.touchscreen.tap(x, y);
    } catch (e) { /* the page is busy */ }
  }, 700);
  const shots = [];
  const matches = async (i) => await difference(browser, shots[i].png, title) <= 0.02;
  try {
    const began = Date.now();
    let compared = began;
    for (;;) {
      if (Date.now() - began > kTitleWithinMs)
        throw new Error(`${shot}: no title within ${kTitleWithinMs / 1000} s`);
      const at = Date.now();
      shots.push({ at, png: await stageShot(page) });
      if (Date.now() - compared < 2000) continue;
      compared = Date.now();
      if (await matches(shots.length - 1)) break;
      await page.bringToFront();
    }
  } finally {
    clearInterval(skip);
  }
  let first = shots.length - 1;
  while (first > 0 && await matches(first - 1)) --first;
  fs.writeFileSync(path.join(shotsDir, shot), shots[first].png);
  console.log(`${shot}: the title in shot ${first + 1} of ${shots.length}`);
  return shots[first].at;
}

async function main() {
  const [title] = headlessPictures(player, demoDir,
                                   { events: '1500 click\n', times: [6000], maxMs: 6500 });
  const served = await serve(webDir, { keep: true });
  const { browser, close } = await launch(null);
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.emulate(KnownDevices['iPhone 13 landscape']);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, downloadThroughput: kPhone.download, uploadThroughput: kPhone.upload,
      latency: kPhone.latency });
    await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await session.send('Performance.enable');

    const began = Date.now();
    await page.goto(served.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: kTitleWithinMs });
    const started = Date.now() - began;
    const seenAt = await titleByTaps(browser, page, title, 'start-title.png');
    const atTitle = seenAt - began;
    // The title asks for the fonts once it stands: a slowed page's screenshot may see it
    // only after they began to come.
    const fontsAt = served.firstAsked('/fonts/vizido-gothic.ttf') || seenAt;
    const { all: sent, byFile } = served.sentBefore(Math.min(seenAt, fontsAt - 1));
    console.log(`start: the fonts were asked for ${((fontsAt - began) / 1000).toFixed(1)} s ` +
                `after the page, ${(served.sentBefore(seenAt).all / 1e6).toFixed(2)} MB sent ` +
                'by the screenshot that saw the title');
    console.log(`start: the player ran ${(started / 1000).toFixed(1)} s and the title showed ` +
                `${(atTitle / 1000).toFixed(1)} s after the page was asked for, ` +
                `${(sent / 1e6).toFixed(2)} MB sent (20 Mbit/s, 40 ms, CPU / 4): ` +
                [...byFile].map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)}`).join(', '));
    if (sent > kBudget) throw new Error(`${sent} bytes sent before the title, more than ${kBudget}`);

    const task = async () => (await session.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'TaskDuration').value;
    const before = await task();
    await sleep(5000);
    console.log(`start: main thread busy ${(100 * (await task() - before) / 5).toFixed(1)} % ` +
                'at the title (CPU / 4)');

    // The second visit without a network: the service worker has the page, and the page's
    // store the pieces of the game the title needs.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await session.send('Network.emulateNetworkConditions', {
      offline: true, downloadThroughput: -1, uploadThroughput: -1, latency: 0 });
    // The browser itself asks for sw.js, to see whether the worker changed: the network
    // emulation does not cover that, and without a network it would simply fail.
    const pageBytes = () => served.sent() - (served.sentByFile().get('/sw.js') || 0);
    const sentOnline = pageBytes();
    const again = Date.now();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: kTitleWithinMs });
    await titleByTaps(browser, page, title, 'start-offline-title.png');
    console.log(`start: offline, the title showed ${((Date.now() - again) / 1000).toFixed(1)} s ` +
                `after the reload, ${pageBytes() - sentOnline} bytes from the server`);
    if (pageBytes() !== sentOnline) throw new Error('the offline visit reached the server');

    // A server that stops giving a container once its table has come: the sound the title
    // plays cannot be read, which the player reports as a damaged entry, and after the
    // report's OK the title is there.
    served.refuse = (name, range) => name === '/game/wav.dat' && !range.startsWith('bytes=0-');
    const fresh = await browser.createBrowserContext();
    const other = await fresh.newPage();
    await other.setViewport({ width: 852, height: 600 });
    const said = [];
    other.on('console', (m) => {
      if (/^(system|script)-error /.test(m.text())) said.push(m.text());
    });
    await other.goto(served.url, { waitUntil: 'load' });
    await other.waitForFunction(() => window.Module && Module.startedAt, { timeout: kTitleWithinMs });
    await sleep(1500);
    await other.mouse.click(400, 300);  // skips the opening movie
    for (const began = Date.now(); !said.length && Date.now() - began < kTitleWithinMs;) await sleep(200);
    if (!said.length) throw new Error('a sound that could not be fetched was not reported');
    console.log(`start: a container refused after its table: "${said[0]}"`);
    await sleep(500);
    await other.mouse.click(400, 335);  // the report's OK
    await waitForStage(browser, other, title, path.join(shotsDir, 'start-refused-title.png'), kTitleWithinMs);
    await fresh.close();
  } catch (e) {
    console.error(`start_test: ${e.message}`);
    failed = true;
  } finally {
    await close();
    served.server.close();
  }
  if (failed) process.exit(1);
  console.log('start_test: passed');
}

main();
