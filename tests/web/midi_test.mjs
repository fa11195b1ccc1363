// midi_test.mjs -- MIDI in the page, in Debian's chromium driven headless by puppeteer-core,
// on a small game made from the demo whose opening plays the demo's MIDI piece at once:
// the synthesizer and its SoundFont are fetched only then, and the piece is heard; with
// the SoundFont unreachable, that is said once (for two pieces), and once the report is
// acknowledged the game goes on to show its background.
//
//   node tests/web/midi_test.mjs BUILD_WEB_DIR NATIVE_BUILD_DIR
// with NODE_PATH naming the node_modules that holds puppeteer-core; NATIVE_BUILD_DIR is the
// desktop build (its vizido-arc and demo/).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch, onStage, openPlayer, serve, stageShot } from './page.mjs';

const [webDir, nativeDir] = process.argv.slice(2);
if (!webDir || !nativeDir) {
  console.error('usage: midi_test.mjs BUILD_WEB_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const shots = path.join(webDir, 'test');
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kSoundFont = 'sf_GMbank.sf2';
const kSynthesizer = 'libfluidsynth-2.4.6.js';
// The music volume's default (100 of 255) puts the piece about 23 dB down: its loudest
// samples reach about 0.003.
const kHeard = 0.0008;
const kReportOk = [399, 355];  // the script error's "OK"

function run(program, args) {
  const result = spawnSync(program, args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${program} ${args.join(' ')}: ${result.stderr}`);
}

// The page beside a game whose opening is `opening` (UTF-8 script text).
function makePage(scratch, opening) {
  const arc = path.join(nativeDir, 'bin', 'vizido-arc');
  const demo = path.join(nativeDir, 'demo');
  const source = path.join(scratch, 'source');
  const game = path.join(scratch, 'game');
  const site = path.join(scratch, 'site');
  fs.mkdirSync(path.join(source, 'scr'), { recursive: true });
  fs.mkdirSync(game);
  fs.mkdirSync(site);
  run(arc, ['extract', '--text', path.join(demo, 'scr.dat'), path.join(source, 'scr')]);
  fs.writeFileSync(path.join(source, 'scr', 'open.txt'), opening);
  for (const name of ['Default.ini', 'GameData.ini', 'cg.dat', 'wav.dat', 'owari.mid'])
    fs.copyFileSync(path.join(demo, name), path.join(game, name));
  run(arc, ['build', game, source]);
  run('python3', ['/usr/share/emscripten/tools/file_packager.py', path.join(site, 'game.data'),
                  '--preload', `${game}@/game`, `${path.join(webDir, 'fonts')}@/fonts`,
                  `--js-output=${path.join(site, 'game.js')}`]);
  for (const name of ['index.html', 'Vizido.js', 'Vizido.wasm', 'game-files.js', kSynthesizer, kSoundFont])
    fs.copyFileSync(path.join(webDir, name), path.join(site, name));
  fs.writeFileSync(path.join(site, 'game-files.json'), JSON.stringify({ version: 'midi', files: [] }));
  return site;
}

async function level(page) {
  return page.evaluate(() => (Module.vizidoAudioLevel ? Module.vizidoAudioLevel() : 0));
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizido-midi-'));
const { browser, close } = await launch({ width: 852, height: 600 });
let failed = false;
try {
  // The piece plays: what is fetched, and when, and what is heard.
  {
    const site = makePage(path.join(scratch, 'plays'), 'midi owari\nwait 30\n');
    const { server, url } = await serve(site);
    const page = await browser.newPage();
    const fetched = [];
    page.on('request', (r) => fetched.push(path.basename(new URL(r.url()).pathname)));
    await openPlayer(page, url);
    let peak = 0;
    for (const began = Date.now(); Date.now() - began < 30000 && peak <= kHeard; await sleep(200))
      peak = Math.max(peak, await level(page));
    console.log(`MIDI: loudest ${peak.toFixed(4)}; fetched ${fetched.join(', ')}`);
    if (peak <= kHeard) throw new Error(`the MIDI piece is not heard (loudest ${peak})`);
    for (const name of [kSoundFont, kSynthesizer]) {
      const times = fetched.filter((f) => f === name).length;
      if (times !== 1) throw new Error(`${name} fetched ${times} times`);
      if (fetched.indexOf(name) < fetched.indexOf('game.data'))
        throw new Error(`${name} fetched before the game`);
    }
    fs.writeFileSync(path.join(shots, 'midi-plays.png'), await stageShot(page));
    await page.close();
    server.close();
  }
  // No SoundFont: said once, and the game goes on.
  {
    const site = makePage(path.join(scratch, 'missing'),
                          'midi owari\nmidi owari\nbg1_fi bg_room\nwait 30\n');
    fs.rmSync(path.join(site, kSoundFont));
    const { server, url } = await serve(site);
    const page = await browser.newPage();
    const said = [];
    page.on('console', (m) => {
      if (m.text().includes(kSoundFont)) said.push(m.text());
    });
    await openPlayer(page, url);
    for (const began = Date.now(); Date.now() - began < 20000 && said.length === 0;) await sleep(200);
    fs.writeFileSync(path.join(shots, 'midi-missing-report.png'), await stageShot(page));
    await sleep(500);
    const [x, y] = await onStage(page, kReportOk);
    await page.mouse.click(x, y);
    let lit = 0;
    for (const began = Date.now(); Date.now() - began < 20000 && lit < 0.5; await sleep(250)) {
      const shot = await stageShot(page);
      lit = await page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        let bright = 0;
        for (let i = 0; i < d.length; i += 4) bright += d[i] + d[i + 1] + d[i + 2] > 60 ? 1 : 0;
        return bright / (d.length / 4);
      }, shot.toString('base64'));
    }
    fs.writeFileSync(path.join(shots, 'midi-missing.png'), await stageShot(page));
    console.log(`MIDI without a SoundFont: ${said.length} report(s): ${said[0] || ''}; ` +
                `${(lit * 100).toFixed(0)} % of the stage lit`);
    if (said.length !== 1) throw new Error(`the missing SoundFont was said ${said.length} times`);
    if (lit < 0.5) throw new Error('the game did not go on to its background');
    await page.close();
    server.close();
  }
} catch (e) {
  console.error(`midi_test: ${e.message}`);
  failed = true;
} finally {
  await close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
if (failed) process.exit(1);
console.log('midi_test: passed');
