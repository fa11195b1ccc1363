// phone_test.mjs -- the demo played by touch alone on a phone held sideways, in Debian's
// chromium driven headless by puppeteer-core: puppeteer's 'iPhone 13 landscape' (844 x 390
// CSS pixels, three device pixels to one, touch, a coarse pointer), sound allowed only
// after a gesture. Every touch goes through the DevTools protocol's Input.dispatchTouchEvent
// (no mouse event, no click), at stage points mapped into the page. The title shows; the
// first tap starts the sound; "はじめから" reaches the first page, which is heard; a long
// press and a two-finger tap open the context menu, a tap beside it closes it; a swipe down
// opens the backlog, a swipe up in it leaves it; taps turn the pages to the choice and pick
// one; the page is saved into the first slot through the save screen and its comment form,
// and loaded back through the load screen; the last page is reached, where the demo's MIDI
// piece plays through the page's synthesizer and is heard; a last tap returns to the title. Screenshots of each step go
// to build-web/test/phone-*.png.
//
//   node tests/web/phone_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import { difference, headlessPictures, launch, lightBox, look, serve, waitForStage, waitInPage,
         withPictures } from './page.mjs';

const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');

const [webDir, player, demoDir] = process.argv.slice(2);
if (!webDir || !player || !demoDir) {
  console.error('usage: phone_test.mjs BUILD_WEB_DIR NATIVE_PLAYER DEMO_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const began = Date.now();
const say = (text) => console.log(`phone test (${((Date.now() - began) / 1000).toFixed(1)} s): ${text}`);

// Stage points of the demo (800 x 600).
const kAnywhere = [400, 250];
const kStart = [530, 285];  // the title's "はじめから"
const kLoadButton = [405, 446];  // the message window's "ロード"
const kSaveButton = [457, 446];  // its "セーブ"
const kFirstSlot = [240, 85];  // the save/load screen's first slot
const kBack = [219, 37];  // the save/load screen's "もどる"
const kFirstChoice = [400, 32];  // "夕焼けを見たら帰ろう"
// The choice's two bands (half-transparent: the clouds drifting behind them, which make
// the whole stage differ from one moment to the next, hardly show through).
const kChoiceBands = [[230, 18, 340, 28], [230, 128, 340, 28]];
// The demo's pages from the first to the choice, and from the choice to its last page,
// with room for taps that only finish a page's text or pass an effect.
const kMostTaps = 40;
const kLevelHeard = 0.01;
// The MIDI piece at the music's default volume (100 of 255, 23 dB down) peaks about 0.003.
const kMidiHeard = 0.0008;

// A finger on the phone's screen: every touch is the DevTools protocol's, at stage points.
class Fingers {
  constructor(session) { this.session = session; }

  async at([x, y]) {
    const box = await look(this.session, `(() => { const r = document.getElementById('canvas')
        .getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()`);
    return { x: box[0] + (x * box[2]) / 800, y: box[1] + (y * box[3]) / 600 };
  }

  send(type, touchPoints) {
    return this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // One finger along `route` (stage points) in `ms`, lifted at its end.
  async stroke(route, ms) {
    const points = [];
    for (const p of route) points.push(await this.at(p));
    await this.send('touchStart', [{ ...points[0], id: 1 }]);
    const steps = Math.max(points.length - 1, 1);
    for (let i = 1; i < points.length; ++i) {
      await sleep(ms / steps);
      await this.send('touchMove', [{ ...points[i], id: 1 }]);
    }
    if (points.length === 1) await sleep(ms);
    await this.send('touchEnd', []);
  }

  tap(at) { return this.stroke([at], 60); }
  longPress(at) { return this.stroke([at], 700); }

  // A vertical swipe from `from` to `to` (stage y) in a sixth of a second.
  swipe(x, from, to) {
    const route = [];
    for (let i = 0; i <= 6; ++i) route.push([x, from + ((to - from) * i) / 6]);
    return this.stroke(route, 160);
  }

  async twoFingerTap(a, b) {
    const [p, q] = [await this.at(a), await this.at(b)];
    await this.send('touchStart', [{ ...p, id: 1 }, { ...q, id: 2 }]);
    await sleep(100);
    await this.send('touchEnd', []);
  }
}

// Looking at the stage: a screenshot at a third of the phone's pixels to compare (quick to
// make and read), or at all of them to keep.
class Eyes {
  constructor(browser, page) { Object.assign(this, { browser, page }); }

  async shot(keep = false) {
    const clip = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const scale = keep ? 1 : 1 / (await this.page.evaluate(() => devicePixelRatio));
    return Buffer.from(await this.page.screenshot({ clip: { ...clip, scale }, captureBeyondViewport: false }));
  }

  async keep(name, picture = null) {
    fs.writeFileSync(path.join(shots, `phone-${name}.png`), picture || (await this.shot(true)));
  }

  diff(a, b, tolerance = 40) { return difference(this.browser, a, b, tolerance); }

  // The share of the pixels of stage rectangles [x, y, width, height] that differ by more
  // than 40 in a channel, the two pictures seen at the stage's 800 x 600.
  within(a, b, rects) {
    return withPictures(this.browser, a, b, new Function('a', 'b', `
      let differing = 0, all = 0;
      for (const [x0, y0, w, h] of ${JSON.stringify(rects)})
        for (let y = y0; y < y0 + h; ++y)
          for (let x = x0; x < x0 + w; ++x, ++all) {
            const i = (y * 800 + x) * 4;
            if (Math.abs(a.data[i] - b.data[i]) > 40 || Math.abs(a.data[i + 1] - b.data[i + 1]) > 40 ||
                Math.abs(a.data[i + 2] - b.data[i + 2]) > 40)
              ++differing;
          }
      return differing / all;`), [800, 600]);
  }

  // Waits until the stage differs from `before` by more than `share`; the new picture,
  // or (`what` null) null when it did not change.
  async changeFrom(before, what, share = 0.01, timeoutMs = 10000) {
    let now, diff = 0;
    for (const start = Date.now(); Date.now() - start < timeoutMs; await sleep(150)) {
      now = await this.shot();
      diff = await this.diff(before, now);
      if (diff > share) return now;
    }
    if (what === null) return null;
    throw new Error(`${what}: the stage stayed as it was (${(diff * 100).toFixed(2)} % differing)`);
  }

  // Waits (a few seconds at most: drifting clouds and falling petals never rest) until two
  // looks a third of a second apart agree: the text shown, the effects done.
  async settle(timeoutMs = 4000) {
    let last = await this.shot();
    for (const start = Date.now(); Date.now() - start < timeoutMs;) {
      await sleep(300);
      const now = await this.shot();
      if ((await this.diff(last, now)) < 0.005) return now;
      last = now;
    }
    return last;
  }

  // Whether the stage shows `expected` (at most `share` of the pixels differing).
  async shows(picture, expected, share, tolerance = 40) {
    return (await this.diff(picture, expected, tolerance)) <= share;
  }

  // The box of a dialog drawn over `before` in `after` (two looks of one size): the
  // light grey of the dialogs with some dark text in it, in stage points; null when there
  // is none (new white text of a page is no dialog: mostly dark around it).
  async dialog(before, after) {
    const box = await lightBox(this.browser, before, after);
    if (!box || box.ink < 0.02 || box.ink > 0.4) return null;
    const w = after.readUInt32BE(16), h = after.readUInt32BE(20);  // the PNG's header
    const stage = { x: (box.x * 800) / w, y: (box.y * 600) / h, width: (box.width * 800) / w,
                    height: (box.height * 600) / h, ink: box.ink };
    return stage.width > 100 && stage.height > 60 ? stage : null;
  }

  // The centre of the lowest, leftmost button of a dialog (its OK), in stage points: in
  // the lowest band of rows with a button's blue.
  async dialogButton(picture, box) {
    const found = await withPictures(this.browser, picture, picture, new Function('a', 'b', `
      const box = ${JSON.stringify(box)};
      const sx = a.width / 800, sy = a.height / 600;
      const x0 = Math.round(box.x * sx), x1 = Math.round((box.x + box.width) * sx);
      const y0 = Math.round(box.y * sy), y1 = Math.round((box.y + box.height) * sy);
      const blue = (x, y) => {
        const i = (y * a.width + x) * 4, r = a.data[i], g = a.data[i + 1], b = a.data[i + 2];
        return b > 200 && b - r > 50 && r < 210 && g < b;
      };
      const count = (y) => { let n = 0; for (let x = x0; x < x1; ++x) if (blue(x, y)) ++n; return n; };
      let bottom = -1;
      for (let y = y1 - 1; y >= y0 && bottom < 0; --y) if (count(y) > 4) bottom = y;
      if (bottom < 0) return null;
      let top = bottom;
      while (top > y0 && count(top - 1) > 4) --top;
      // The first run of blue across the band's middle that is a button, not the thin
      // ring of the keyboard's focus around one.
      const mid = (top + bottom) >> 1, least = Math.max(4, (x1 - x0) / 20);
      for (let left = x0; left < x1; ++left) {
        if (!blue(left, mid)) continue;
        let right = left;
        while (right < x1 && blue(right, mid)) ++right;
        if (right - left >= least) return [(left + right) / 2 / sx, mid / sy];
        left = right;
      }
      return null;`));
    return found;
  }
}

// Closes the context menu in `box` (stage points) by a tap beside it, or, where it leaves
// no room beside it (a long menu pushed to the stage's left), on its first entry,
// "キャンセル(A)".
function closeMenu(finger, box) {
  if (box.x >= 80) return finger.tap([box.x / 2, 300]);
  if (box.x + box.width <= 720) return finger.tap([(box.x + box.width + 800) / 2, 300]);
  return finger.tap([box.x + box.width * 0.3, box.y + box.height * 0.06]);
}

// A tap that the page, busy with a slow frame, took as long is a long press: the context
// menu. It is closed and the taps go on; true when it was there.
async function closeStrayMenu(eyes, finger, before, now) {
  const menu = await eyes.dialog(before, now);
  if (!menu || (await eyes.dialogButton(now, menu))) return false;
  await eyes.keep('stray-menu');
  await closeMenu(finger, menu);
  await eyes.changeFrom(now, 'a stray menu closing');
  return true;
}

async function main() {
  // The headless player's pictures: the title and the first page; the choice, the last
  // page and the title after the ending, a click every second and a half from the first
  // page, the first choice taken.
  const [title, first] = headlessPictures(player, demoDir,
    { events: '2000 click\n3000 move 530 285\n3100 click\n', times: [2900, 8900], maxMs: 9000 });
  let events = '2000 click\n3000 move 530 285\n3100 click\n8900 move 400 250\n';
  let t = 9000;
  for (let i = 0; i < 15; ++i, t += 1500) events += `${t} click\n`;
  const choiceAt = t - 100;
  events += `${t} move 400 32\n${t + 100} click\n${t + 1550} move 400 250\n`;
  t += 1600;
  for (let i = 0; i < 5; ++i, t += 1500) events += `${t} click\n`;
  const endingAt = t + 3000;
  events += `${t + 3500} click\n`;
  const [second, choice, ending, titleAgain] = headlessPictures(player, demoDir,
    { events, times: [11900, choiceAt, endingAt, t + 7000], maxMs: t + 7500 });
  say('the headless player\'s pictures made');

  const { server, url } = await serve(webDir);
  const { browser, close } = await launch(null, { gesture: true });
  const thrown = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => thrown.push(String(e)));
    await page.emulate(KnownDevices['iPhone 13 landscape']);
    const session = await page.createCDPSession();
    const finger = new Fingers(session);
    const eyes = new Eyes(browser, page);
    await page.goto(url, { waitUntil: 'load' });
    await waitInPage(session, '!!(window.Module && Module.startedAt)', (s) => s, 120000, 'the start');
    say('the player started');

    // The title, the sound waiting for the first tap (which also skips the opening movie).
    const sound = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
    const before = await waitInPage(session, sound, (s) => !!s, 60000, 'the audio context');
    if (before === 'running') throw new Error('the sound ran before any touch: the test sees nothing');
    await sleep(1500);
    await finger.tap(kAnywhere);
    await waitInPage(session, sound, (s) => s === 'running', 10000, 'the sound after the first tap');
    say(`the sound was ${before} before the first tap, running after it`);
    await waitForStage(browser, page, title, path.join(shots, 'phone-1-title.png'));

    // The first page, heard.
    await finger.tap(kStart);
    await waitForStage(browser, page, first, path.join(shots, 'phone-2-first-page.png'));
    const level = await waitInPage(session, 'Module.vizidoAudioLevel()', (l) => l > kLevelHeard, 10000,
                                   'the first page\'s sound level');
    say(`the first page is heard (peak ${level.toFixed(3)})`);
    const firstShot = await eyes.settle();

    // A long press opens the context menu (the demo's right click at a page), a tap
    // beside it closes it and leaves the page as it was; a two-finger tap does the same.
    for (const [name, open] of [['long-press', () => finger.longPress(kAnywhere)],
                                ['two-finger-tap', () => finger.twoFingerTap([300, 250], [500, 250])]]) {
      await open();
      await eyes.changeFrom(firstShot, `the menu of a ${name}`);
      await sleep(300);
      const opened = await eyes.shot();
      const menu = await eyes.dialog(firstShot, opened);
      if (!menu) throw new Error(`a ${name} opened no menu with entries`);
      await eyes.keep(`3-${name}-menu`);
      say(`a ${name} opened the context menu (${menu.width.toFixed(0)} x ${menu.height.toFixed(0)} stage points)`);
      if (menu.x < 80) throw new Error(`the menu of a ${name} leaves no room beside it`);
      await finger.tap([menu.x / 2, 300]);
      await eyes.changeFrom(opened, `the menu of a ${name} closing`);
      const back = await eyes.settle();
      if (!(await eyes.shows(back, firstShot, 0.01))) throw new Error(`after a ${name}'s menu the page changed`);
    }
    say('a tap beside the menu closed it, the page stayed');

    // A tap passes the page; at the second a swipe down opens the backlog, a swipe up
    // leaves it (the newest page of the backlog is shown: the wheel down closes it there).
    await finger.tap(kAnywhere);
    await waitForStage(browser, page, second, path.join(shots, 'phone-4-second-page.png'));
    const secondShot = await eyes.shot();
    await finger.swipe(400, 200, 330);
    await eyes.changeFrom(secondShot, 'the backlog', 0.05);
    const backlog = await eyes.settle();
    await eyes.keep('5-backlog');
    await finger.swipe(400, 330, 200);
    await eyes.changeFrom(backlog, 'leaving the backlog', 0.05);
    await waitForStage(browser, page, second, path.join(shots, 'phone-6-backlog-left.png'));
    say('a swipe down opened the backlog, a swipe up left it');
    const back = await eyes.settle();

    // Taps turn the pages to the choice.
    // A tap as soon as the last one showed: it passes the page, or shows the rest of its
    // text, or passes an effect.
    let now = back, taps = 0;
    // (The page's text is not the headless player's pixel for pixel: a page without the
    // bands differs in three quarters of their pixels and more.)
    let bands = 1;
    const atChoice = async (picture) => (bands = await eyes.within(picture, choice, kChoiceBands)) < 0.4;
    while (!(await atChoice(now))) {
      if (++taps > kMostTaps) {
        await eyes.keep('failed', now);
        throw new Error(`no choice after ${kMostTaps} taps`);
      }
      await finger.tap(kAnywhere);
      const before = now;
      now = (await eyes.changeFrom(now, null, 0.002, 3000)) || (await eyes.shot());
      if (!(await atChoice(now)) && (await closeStrayMenu(eyes, finger, before, now))) {
        say('a tap taken as a long press opened the menu, closed by a tap');
        now = await eyes.settle();
      }
    }
    await eyes.keep('7-choice');
    say(`the choice after ${taps} taps (${(bands * 100).toFixed(1)} % of its bands differing)`);
    await finger.tap(kFirstChoice);
    await eyes.changeFrom(now, 'the page after the choice', 0.05);
    const saved = await eyes.settle();
    await eyes.keep('8-page-saved', await eyes.shot(true));

    // Saved into the first slot: the save screen, the slot, the comment form's OK.
    const synced = 'Module.vizidoPersist && Module.vizidoPersist.synced || 0';
    const syncedBefore = await look(session, synced);
    await finger.tap(kSaveButton);
    await eyes.changeFrom(saved, 'the save screen', 0.3);
    const saveScreen = await eyes.settle();
    await finger.tap(kFirstSlot);
    await eyes.changeFrom(saveScreen, 'the comment form');
    await sleep(300);
    const formShot = await eyes.shot();
    const form = await eyes.dialog(saveScreen, formShot);
    if (!form) throw new Error('no comment form over the save screen');
    await eyes.keep('9-comment-form');
    const ok = await eyes.dialogButton(formShot, form);
    if (!ok) throw new Error('no OK in the comment form');
    await finger.tap(ok);
    await waitInPage(session, `!Module.vizidoPersist.running && (${synced}) > ${syncedBefore}`, (s) => s,
                     30000, 'the save stored');
    await eyes.keep('10-saved');
    say('saved into the first slot by touch');
    await finger.tap(kBack);
    await eyes.changeFrom(saveScreen, 'the page after the save screen', 0.3);
    now = await eyes.settle();

    // A page further, then the load screen and the first slot: the page saved, its text
    // now grey as read (which the looser tolerance lets pass).
    await finger.tap(kAnywhere);
    await eyes.changeFrom(now, 'the page after the saved one');
    now = await eyes.settle();
    await finger.tap(kLoadButton);
    await eyes.changeFrom(now, 'the load screen', 0.3);
    const loadScreen = await eyes.settle();
    await eyes.keep('11-load-screen');
    await finger.tap(kFirstSlot);
    await eyes.changeFrom(loadScreen, 'the page loaded', 0.3);
    const loaded = await eyes.settle();
    await eyes.keep('12-loaded');
    const apart = await eyes.diff(loaded, saved, 100);
    if (apart > 0.02) throw new Error(`the page loaded is not the page saved: ${(apart * 100).toFixed(1)} % differ`);
    say(`the slot loaded the page saved (${(apart * 100).toFixed(2)} % differing)`);

    // Taps to the last page, where the MIDI piece plays. A box said on the way (MIDI
    // missing) is closed by a tap on its button, and fails the test there.
    now = loaded;
    taps = 0;
    let box = false, last = loaded;
    for (;;) {
      const apart = await eyes.diff(now, ending);
      if (apart <= 0.005) break;
      // The dark stage before the last page (the music fading, a second's wait): a tap
      // there would pass the last page as it comes.
      if (apart < 0.1) {
        now = (await eyes.changeFrom(now, null, 0.002, 3000)) || (await eyes.shot());
        continue;
      }
      if (++taps > kMostTaps) {
        await eyes.keep('failed', now);
        throw new Error(`no last page after ${kMostTaps} taps`);
      }
      const said = await eyes.dialog(last, now);
      last = now;
      const button = said && (await eyes.dialogButton(now, said));
      if (button) {
        box = true;
        await eyes.keep('13-midi-box');
        await finger.tap(button);
      } else if (said) {
        say('a tap taken as a long press opened the menu, closed by a tap');
        await eyes.keep('stray-menu');
        await closeMenu(finger, said);
      } else {
        await finger.tap(kAnywhere);
      }
      await eyes.changeFrom(now, null, 0.002, 3000);
      now = await eyes.settle();
    }
    await eyes.keep('14-last-page');
    const levels = [];
    for (let i = 0; i < 10; ++i, await sleep(200)) levels.push(await look(session, 'Module.vizidoAudioLevel()'));
    const loudest = Math.max(...levels);
    const synthesizing = await look(session,
        '!!(Module.vizidoFluidReady && Module.vizidoFluidReady.vizidoSynths.some(Boolean))');
    say(`the last page after ${taps} taps${box ? ' (a box was said)' : ''}; the MIDI piece ` +
        `${synthesizing ? 'playing' : 'not playing'}; sound level there ${loudest.toFixed(3)} at most`);
    if (box) throw new Error('a box was said on the way to the MIDI page');
    if (!synthesizing || loudest <= kMidiHeard)
      throw new Error(`the MIDI page is not heard (peak ${loudest.toFixed(4)})`);

    // A last tap: the title again, with the extras the ending opened.
    await finger.tap(kAnywhere);
    await waitForStage(browser, page, titleAgain, path.join(shots, 'phone-15-title-again.png'));
    say('the ending went back to the title');
    if (thrown.length) throw new Error('the page threw:\n' + thrown.join('\n'));
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error('phone test failed: ' + e.message);
  process.exit(1);
});
