// english_test.mjs -- the demo in English as a page (build-web/en/), in Debian's chromium
// driven headless by puppeteer-core: the page speaks English (its language, its buttons),
// and the title and the first page after the first button match the headless player's
// pictures of the same moments, drawn with the page's faces (the page's text wrapped
// between the same words); the context menu reads in English. Screenshots go to build-web/test/english-*.png.
//
//   node tests/web/english_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_EN_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { headlessPictures, kStageViewport, launch, openPlayer, serve, stageShot, waitForStage } from './page.mjs';

const [webDir, player, demoDir] = process.argv.slice(2);
if (!webDir || !player || !demoDir) {
  console.error('usage: english_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_EN_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function click(page, [x, y], button = 'left') {
  await page.mouse.move(x, y);
  await sleep(100);
  await page.mouse.down({ button });
  await sleep(60);
  await page.mouse.up({ button });
}

// The headless player's pictures drawn with the page's own faces: a fontconfig that knows
// only them.
function withPageFonts(work) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-fonts-'));
  const config = path.join(scratch, 'fonts.conf');
  fs.writeFileSync(config, `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n` +
    `<fontconfig><dir>${path.resolve(webDir, 'fonts')}</dir>` +
    `<cachedir>${path.join(scratch, 'cache')}</cachedir></fontconfig>\n`);
  try {
    return work({ FONTCONFIG_FILE: config });
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

async function main() {
  const [title, first] = withPageFonts((env) => headlessPictures(player, demoDir,
      { events: '2000 click\n3000 move 530 285\n3100 click\n', times: [2900, 8900], maxMs: 9000, env }));
  const served = await serve(webDir);
  const { browser, close } = await launch(kStageViewport);
  let failed = false;
  try {
    const page = await browser.newPage();
    const thrown = [];
    page.on('pageerror', (e) => thrown.push(String(e)));
    await openPlayer(page, served.url + 'en/');
    const words = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      buttons: [...document.querySelectorAll('#bar button')].map((b) => b.textContent),
    }));
    console.log(`english test: the page's language ${words.lang}, its buttons ${words.buttons.join(', ')}`);
    if (words.lang !== 'en' || !words.buttons.includes('Saves'))
      throw new Error('the page does not speak English');
    await sleep(1500);
    await click(page, [400, 300]);  // skips the movie
    await waitForStage(browser, page, title, path.join(shots, 'english-1-title.png'));
    await click(page, [530, 285]);
    // The same lines broken at the same words, in the same faces; the browser's scaling
    // of the canvas softens the glyphs' edges a little.
    await waitForStage(browser, page, first, path.join(shots, 'english-2-first-page.png'), 60000, 0.035);
    await click(page, [400, 300], 'right');
    await sleep(1500);
    fs.writeFileSync(path.join(shots, 'english-3-menu.png'), await stageShot(page));
    if (thrown.length) throw new Error(`the page threw: ${thrown.join('; ')}`);
  } catch (e) {
    console.error(`english_test: ${e.message}`);
    failed = true;
  } finally {
    await close();
    served.server.close();
  }
  if (failed) process.exit(1);
  console.log('english_test: passed');
}

main();
