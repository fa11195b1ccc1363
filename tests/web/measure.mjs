// measure.mjs -- what the browser build costs, in Debian's chromium driven headless by
// puppeteer-core: time from asking for the page to the title, the page's main-thread
// busy share at the title in a visible tab and in a hidden one, and a screenshot of the
// page in a window larger than the stage (build-web/test/page-1280x900.png).
//
//   node tests/web/measure.mjs BUILD_WEB_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';

import { launch, openPlayer, serve } from './page.mjs';

const [webDir] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: measure.mjs BUILD_WEB_DIR');
  process.exit(2);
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
  const { server, url } = await serve(webDir);
  const { browser, close } = await launch({ width: 1280, height: 900 });
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const began = Date.now();
    await openPlayer(page, url);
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
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`measure failed: ${e.message}`);
  process.exit(1);
});
