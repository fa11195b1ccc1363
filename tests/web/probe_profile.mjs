import fs from 'node:fs';
import { createRequire } from 'node:module';
import { launch, serve } from './page.mjs';
const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');
const [webDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const served = await serve(webDir, { keep: true });
const { browser, close } = await launch(null);
const page = await browser.newPage();
await page.emulate(KnownDevices['iPhone 13 landscape']);
const s = await page.createCDPSession();
await s.send('Network.enable');
await s.send('Network.emulateNetworkConditions', { offline: false, downloadThroughput: 20e6/8, uploadThroughput: 5e6/8, latency: 40 });
await s.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await s.send('Profiler.enable');
await s.send('Profiler.setSamplingInterval', { interval: 1000 });
await s.send('Profiler.start');
const t0 = Date.now();
page.on('console', (m) => console.log(((Date.now()-t0)/1000).toFixed(2), m.text().slice(0, 100)));
await page.goto(served.url, { waitUntil: 'load' });
await sleep(4500);
const { profile } = await s.send('Profiler.stop');
fs.writeFileSync('/tmp/probe/profile.json', JSON.stringify(profile));
// self time per function
const self = new Map();
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const dt = profile.timeDeltas; 
for (let i = 0; i < profile.samples.length; ++i) {
  const n = byId.get(profile.samples[i]);
  const key = n.callFrame.functionName + ' ' + n.callFrame.url.split('/').pop() + ':' + n.callFrame.lineNumber;
  self.set(key, (self.get(key) || 0) + (dt[i] || 0) / 1000);
}
const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 40);
for (const [k, v] of top) console.log(v.toFixed(0).padStart(6), k);
await close(); served.server.close();
