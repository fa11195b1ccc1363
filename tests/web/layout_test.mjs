// layout_test.mjs -- where the page puts the stage and its own buttons on screens of
// several shapes, in Debian's chromium driven headless by puppeteer-core: the buttons
// never over the stage and within the page, a fingertip wide; a phone held upright shows
// the stage at the top with a word on turning it; the full-screen button only where the
// browser has full screen (not in iPhones' browsers). Screenshots with the saves menu
// open go to build-web/test/layout-*.png.
//
//   node tests/web/layout_test.mjs BUILD_WEB_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import { launch, openPlayer, serve } from './page.mjs';

const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');

const [webDir] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: layout_test.mjs BUILD_WEB_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });

const kFinger = 44;  // CSS pixels
// The screens, and for each whether the stage is at the top and the turning word shows.
const kScreens = [
  { name: 'desktop', viewport: { width: 1280, height: 900 } },
  { name: 'tablet', device: 'iPad Pro 11 landscape' },
  { name: 'phone', device: 'iPhone 13 landscape' },
  { name: 'phone-upright', device: 'iPhone 13', upright: true },
  // An iPhone's browser: no full screen for a page.
  { name: 'iphone-upright', device: 'iPhone 13', upright: true, noFullscreen: true },
];

const overlap = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

async function check(browser, url, screen) {
  const page = await browser.newPage();
  try {
    if (screen.device) await page.emulate(KnownDevices[screen.device]);
    else await page.setViewport(screen.viewport);
    if (screen.noFullscreen)
      await page.evaluateOnNewDocument(() => {
        for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
          Object.defineProperty(Document.prototype, name, { get: () => false });
      });
    await openPlayer(page, url);
    const box = async (id) => {
      const handle = await page.$('#' + id);
      return handle && (await handle.boundingBox());
    };
    const view = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const stage = await box('canvas');
    const faults = [];
    const within = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= view.width + 0.5 &&
                          b.y + b.height <= view.height + 0.5;
    if (!within(stage)) faults.push(`the stage ${JSON.stringify(stage)} leaves the page`);
    const fills = Math.max(stage.width / view.width, stage.height / view.height);
    if (fills < 0.85) faults.push(`the stage fills only ${(fills * 100).toFixed(0)} % of the page`);
    const fullscreen = await box('fullscreen');
    if (!!fullscreen === !!screen.noFullscreen)
      faults.push(`the full-screen button ${fullscreen ? 'shows' : 'is missing'}`);
    for (const id of ['saves-button', 'fullscreen']) {
      const b = await box(id);
      if (!b) continue;
      if (overlap(b, stage)) faults.push(`${id} covers the stage`);
      if (!within(b)) faults.push(`${id} leaves the page`);
      if (Math.min(b.width, b.height) < kFinger) faults.push(`${id} is too small for a finger`);
    }
    if (screen.upright && stage.y !== 0) faults.push('held upright, the stage is not at the top');
    const turn = await box('turn');
    if (!!turn !== !!screen.upright) faults.push(`the word on turning ${turn ? 'shows' : 'is missing'}`);
    // The menu open: its items a fingertip high, within the page.
    await page.click('#saves-button');
    for (const id of ['saves-export', 'saves-import']) {
      const b = await box(id);
      if (!b || !within(b) || b.height < kFinger) faults.push(`${id} is ${JSON.stringify(b)}`);
    }
    await page.screenshot({ path: path.join(shots, `layout-${screen.name}.png`),
                            captureBeyondViewport: false });
    if (faults.length) throw new Error(`${screen.name}: ${faults.join('; ')}`);
    console.log(`layout test: ${screen.name} (${view.width} x ${view.height}): the stage at ` +
                `${stage.x}, ${stage.y}, ${stage.width} x ${stage.height}, the buttons clear of it`);
  } finally {
    await page.close();
  }
}

async function main() {
  const { server, url } = await serve(webDir);
  const { browser, close } = await launch(null);
  try {
    for (const screen of kScreens) await check(browser, url, screen);
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error('layout test failed: ' + e.message);
  process.exit(1);
});
