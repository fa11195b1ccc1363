// browser_test.mjs -- the browser build played in Debian's chromium, driven headless by
// puppeteer-core: the title (compared with the headless player's picture of it), the
// first page after "はじめから", a save to a slot, a reload of the page, and the load of
// that save showing the same page; then the saves written to a file through the page's
// menu and taken into a fresh browser profile, where the same save loads the same page
// (a damaged file first, which the page refuses, saying why). Screenshots of every step
// go to build-web/test/.
//
//   node tests/web/browser_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { headlessPictures, kStageViewport, launch, openPlayer, serve, stageShot, waitForStage } from './page.mjs';

const [webDir, player, demoDir] = process.argv.slice(2);
if (!webDir || !player || !demoDir) {
  console.error('usage: browser_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });

// Where the title's buttons and the page are, in stage pixels.
const kStart = [530, 285];   // "はじめから"
const kAnywhere = [400, 300];
const kContinue = [530, 350];   // "つづきから"
const kSaveButton = [455, 446];  // the page's "セーブ", on the bar at the bottom
const kFirstSlot = [240, 85];   // the save/load screen's first slot

const headlessSnapshots = (...runs) => headlessPictures(player, demoDir, ...runs);
const stage = stageShot;
const waitForPicture = (browser, page, expected, name) =>
  waitForStage(browser, page, expected, path.join(shots, name));

async function click(page, [x, y], button = 'left') {
  await page.mouse.move(x, y);
  await new Promise((r) => setTimeout(r, 100));
  await page.mouse.down({ button });
  await new Promise((r) => setTimeout(r, 60));
  await page.mouse.up({ button });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's saves menu: its button, then the item `id`.
async function savesMenu(page, id) {
  await page.click('#saves-button');
  await sleep(200);
  await page.click('#' + id);
}

// The saves through the menu's "ファイルに書き出す", downloaded into `dir`: the file's path.
async function exportSaves(browser, page, dir) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await savesMenu(page, 'saves-export');
  for (let waited = 0; waited < 30000; waited += 100) {
    const done = fs.readdirSync(dir).filter((f) => f.endsWith('.vzsaves'));
    if (done.length) return path.join(dir, done[0]);
    await sleep(100);
  }
  throw new Error('the exported saves were not downloaded');
}

// `file` chosen in the menu's "ファイルから読み込む".
async function importSaves(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), savesMenu(page, 'saves-import')]);
  await chooser.accept([file]);
}

// The files the page keeps (the state folders under the store), with their bytes, as one
// string to compare.
function storedFiles(page) {
  return page.evaluate(() => {
    const list = (dir) => Module.FS.readdir(dir).filter((n) => n !== '.' && n !== '..').sort()
      .flatMap((n) => {
        const file = dir + '/' + n;
        if (Module.FS.isDir(Module.FS.stat(file).mode)) return list(file);
        const bytes = Module.FS.readFile(file);
        let sum = 0;
        for (const b of bytes) sum = (sum * 31 + b) >>> 0;
        return [`${file}:${bytes.length}:${sum}`];
      });
    return list(Module.vizidoPersist.dir).join(' ');
  });
}

async function main() {
  // Title: the movie is skipped with a click. First page: "はじめから" taken.
  // The loaded page: the same page saved in slot 1 and loaded in a second run, its text
  // grey as read.
  const [title, first, loaded] = headlessSnapshots(
    { events: '2000 click\n3000 move 530 285\n3100 click\n9000 move 455 446\n9100 mousedown\n' +
              '9160 mouseup\n11160 move 240 85\n11260 mousedown\n11320 mouseup\n' +
              '13320 press BtOk\n15000 close\n',
      times: [2900, 8900], maxMs: 16000 },
    { events: '2000 click\n3000 move 530 350\n3100 mousedown\n3160 mouseup\n5160 move 240 85\n' +
              '5260 mousedown\n5320 mouseup\n',
      times: [8900], maxMs: 9000 });

  const { server, url } = await serve(webDir);
  const { browser, close } = await launch(kStageViewport);
  // The page's console errors, what it threw, and its alerts.
  const errors = [], thrown = [], said = [];
  let page;
  const watch = (p) => {
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    p.on('pageerror', (e) => thrown.push(String(e)));
    p.on('dialog', (d) => { said.push(d.message()); d.dismiss(); });
  };
  const open = async () => {
    page = await browser.newPage();
    watch(page);
    const began = Date.now();
    await openPlayer(page, url);
    return began;
  };
  try {
    const began = await open();
    await new Promise((r) => setTimeout(r, 1500));
    await click(page, kAnywhere);  // skips the movie
    await waitForPicture(browser, page, title, '1-title.png');
    console.log(`browser test: the title showed ${((Date.now() - began) / 1000).toFixed(1)} s after the page was asked for`);
    await click(page, kStart);
    await waitForPicture(browser, page, first, '2-first-page.png');

    // Save: the page's "セーブ" button, the first slot, and Enter for the comment form's
    // default button; then the save is waited for in IndexedDB.
    const synced = () => page.evaluate(() => (Module.vizidoPersist && Module.vizidoPersist.synced) || 0);
    const before = await synced();
    await click(page, kSaveButton);
    await new Promise((r) => setTimeout(r, 2000));
    fs.writeFileSync(path.join(shots, '3-save-screen.png'), await stage(page));
    await click(page, kFirstSlot);
    await new Promise((r) => setTimeout(r, 2000));
    fs.writeFileSync(path.join(shots, '4-comment-form.png'), await stage(page));
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => Module.vizidoPersist && Module.vizidoPersist.synced > n &&
                               !Module.vizidoPersist.running, { timeout: 60000 }, before);
    await new Promise((r) => setTimeout(r, 1000));
    fs.writeFileSync(path.join(shots, '5-saved.png'), await stage(page));

    // The page reloaded: the title again, then "つづきから" and the
    // first slot bring the saved page back.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: 120000 });
    await new Promise((r) => setTimeout(r, 1500));
    await click(page, kAnywhere);
    await waitForPicture(browser, page, title, '6-title-again.png');
    await click(page, kContinue);
    await new Promise((r) => setTimeout(r, 2000));
    fs.writeFileSync(path.join(shots, '7-load-screen.png'), await stage(page));
    await click(page, kFirstSlot);
    await waitForPicture(browser, page, loaded, '8-loaded-page.png');

    // Saves taken along: written to a file through the page's menu, then taken into a
    // fresh profile, where they load the same page.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-saves-'));
    const exported = await exportSaves(browser, page, downloads);
    console.log(`browser test: the saves exported as ${path.basename(exported)}, ${fs.statSync(exported).size} bytes`);
    const fresh = await browser.createBrowserContext();
    page = await fresh.newPage();
    watch(page);
    await openPlayer(page, url);
    await sleep(1500);
    await click(page, kAnywhere);
    await waitForPicture(browser, page, title, '9-fresh-title.png');

    // A damaged file: the page says why, stays, and its saves keep every byte.
    const damaged = path.join(downloads, 'damaged.vzsaves.bin');
    const bytes = fs.readFileSync(exported);
    bytes[bytes.length >> 1] ^= 0x55;
    fs.writeFileSync(damaged, bytes);
    const stateBefore = await storedFiles(page);
    await page.evaluate(() => { window.vizidoSamePage = true; });
    await importSaves(page, damaged);
    for (let waited = 0; !said.length && waited < 30000; waited += 100) await sleep(100);
    await sleep(1000);
    if (said.length !== 1 || !/読み込めません/.test(said[0]))
      throw new Error(`a damaged saves file: the page said ${JSON.stringify(said)}`);
    if (!(await page.evaluate(() => window.vizidoSamePage)) || (await storedFiles(page)) !== stateBefore)
      throw new Error('a damaged saves file changed the page or its saves');
    console.log(`browser test: a damaged saves file refused: ${said[0]}`);

    // The good file: the page starts again with the saves, and slot 1 loads the page saved.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 60000 }),
                       importSaves(page, exported)]);
    await page.waitForFunction(() => window.Module && Module.startedAt, { timeout: 120000 });
    await sleep(1500);
    await click(page, kAnywhere);
    await waitForPicture(browser, page, title, '10-imported-title.png');
    await click(page, kContinue);
    await sleep(2000);
    await click(page, kFirstSlot);
    await waitForPicture(browser, page, loaded, '11-imported-page.png');
    fs.rmSync(downloads, { recursive: true, force: true });
    // The export and import run while the player sleeps between frames; a sleep of their
    // own under it breaks the player's memory, and the page throws.
    if (thrown.length) throw new Error('the page threw:\n' + thrown.join('\n'));
  } finally {
    if (errors.length) console.log('browser test: page errors:\n' + errors.join('\n'));
    if (said.length) console.log('browser test: the page said:\n' + said.join('\n'));
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error('browser test failed: ' + e.message);
  process.exit(1);
});
