// tablet_test.mjs -- the page on a tablet in Debian's chromium, driven headless by
// puppeteer-core: puppeteer's 'iPad Pro 11 landscape' (1194 x 834 CSS pixels, two device
// pixels to one, touch, a coarse pointer), with sound allowed only after a gesture, as
// browsers start it for people. The sound waits for the first tap and runs after it; the
// demo's first page is heard; the context menu a right click opens is drawn whole (ink
// in its box) and its entries are big enough for a finger; the save's comment form gives
// its field the page's text field, which brings up a phone's keyboard, and what is typed
// there is the save's comment. Screenshots go to build-web/test/tablet-*.png.
//
//   node tests/web/tablet_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import { headlessPictures, launch, lightBox, look, serve, stageShot, waitForStage, waitInPage } from './page.mjs';

const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');

const [webDir, player, demoDir] = process.argv.slice(2);
if (!webDir || !player || !demoDir) {
  console.error('usage: tablet_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const kStart = [530, 285];  // the title's "はじめから"
const kAnywhere = [400, 300];
const kSaveButton = [455, 446];  // the page's "セーブ", on the bar at the bottom
const kFirstSlot = [240, 85];  // the save/load screen's first slot
// The context menu's entries on a page, and the least height a fingertip hits one by
// (CSS pixels from one entry to the next).
const kMenuEntries = 11;
const kFingerPitch = 30;

// A point of the stage (800 x 600) in the page.
async function onStage(session, [x, y]) {
  const box = await look(session, `(() => { const r = document.getElementById('canvas')
      .getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()`);
  return [box[0] + (x * box[2]) / 800, box[1] + (y * box[3]) / 600];
}

async function main() {
  const [title, first] = headlessPictures(player, demoDir,
    { events: '2000 click\n3000 move 530 285\n3100 click\n', times: [2900, 8900], maxMs: 9000 });

  const { server, url } = await serve(webDir);
  const { browser, close } = await launch(null, { gesture: true });
  const thrown = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => thrown.push(String(e)));
    await page.emulate(KnownDevices['iPad Pro 11 landscape']);
    const session = await page.createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    await waitInPage(session, '!!(window.Module && Module.startedAt)', (s) => s, 120000, 'the start');
    const tap = async (at) => page.touchscreen.tap(...(await onStage(session, at)));

    // No sound before a gesture; the first tap (it also skips the opening movie) starts it.
    const sound = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
    const before = await waitInPage(session, sound, (s) => !!s, 60000, 'the audio context');
    if (before === 'running') throw new Error('the sound ran before any gesture: the test sees nothing');
    await sleep(1500);
    await tap(kAnywhere);
    await waitInPage(session, sound, (s) => s === 'running', 10000, 'the sound after the first tap');
    console.log(`tablet test: the sound was ${before} before the first tap, running after it`);
    // A phone stops the sound while the page is hidden (its screen locked); it comes back
    // when the page shows again, with no tap.
    await look(session, 'Module.SDL2.audioContext.suspend(), 0');
    await waitInPage(session, sound, (s) => s === 'suspended', 10000, 'the sound stopped');
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(500);
    await other.close();
    await page.bringToFront();
    await waitInPage(session, sound, (s) => s === 'running', 10000, 'the sound when the page shows again');

    await waitForStage(browser, page, title, path.join(shots, 'tablet-1-title.png'));
    await tap(kStart);
    const firstShot = path.join(shots, 'tablet-2-first-page.png');
    await waitForStage(browser, page, first, firstShot);
    const level = await waitInPage(session, 'Module.vizidoAudioLevel()', (l) => l > 0.01, 10000,
                                   'the first page\'s sound level');
    console.log(`tablet test: the first page is heard (peak ${level.toFixed(3)})`);

    // The context menu, at two device pixels to a CSS pixel: its box holds its entries.
    const [x, y] = await onStage(session, [400, 250]);
    await page.mouse.click(x, y, { button: 'right' });
    await sleep(1500);
    const menuShot = await stageShot(page);
    fs.writeFileSync(path.join(shots, 'tablet-3-menu.png'), menuShot);
    const box = await lightBox(browser, fs.readFileSync(firstShot), menuShot);
    await page.bringToFront();
    if (!box) throw new Error('a right click opened nothing');
    const dpr = await page.evaluate(() => devicePixelRatio);
    const pitch = box.height / dpr / kMenuEntries;
    console.log(`tablet test: the menu's box ${box.width} x ${box.height} device pixels, ` +
                `${(box.ink * 100).toFixed(1)} % ink, ${pitch.toFixed(1)} CSS pixels an entry`);
    if (box.ink < 0.02) throw new Error('the context menu is drawn without its entries');
    if (pitch < kFingerPitch) throw new Error(`the menu's entries are too small for a finger`);
    await page.keyboard.press('Escape');
    await sleep(1000);

    // The comment form of a save: its field has the page's text field, and a word typed
    // as a phone's keyboard types (no key events, only the text) is the save's comment.
    await tap(kSaveButton);
    await sleep(2000);
    await tap(kFirstSlot);
    const focused = 'document.activeElement && document.activeElement.id';
    await waitInPage(session, focused, (id) => id === 'keys', 10000, 'the focus in the comment form');
    fs.writeFileSync(path.join(shots, 'tablet-4-comment-form.png'), await stageShot(page));
    await page.keyboard.sendCharacter('あめ');
    await sleep(500);
    fs.writeFileSync(path.join(shots, 'tablet-5-comment-typed.png'), await stageShot(page));
    await page.keyboard.press('Enter');
    // The save in the demo's state folder (the one folder in the store's): "あめ" in
    // Shift_JIS in it.
    const saved = `(() => {
      const games = Module.vizidoPersist.dir + '/vizido';
      const game = Module.FS.readdir(games).filter((n) => n !== '.' && n !== '..')[0];
      const file = games + '/' + game + '/Save001.dat';
      if (!Module.FS.analyzePath(file).exists) return false;
      const save = Module.FS.readFile(file), word = [0x82, 0xa0, 0x82, 0xdf];
      return save.some((_, i) => word.every((b, j) => save[i + j] === b));
    })()`;
    await waitInPage(session, saved, (s) => s, 60000, 'the word typed in the save\'s comment');
    console.log('tablet test: the comment form took the page\'s text field, and the word typed');
    if (thrown.length) throw new Error('the page threw:\n' + thrown.join('\n'));
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error('tablet test failed: ' + e.message);
  process.exit(1);
});
