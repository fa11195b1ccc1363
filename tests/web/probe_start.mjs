import { createRequire } from 'node:module';
import { launch, serve } from './page.mjs';
const require = createRequire(import.meta.url);
const { KnownDevices } = require('puppeteer-core');
const [webDir, throttle] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const served = await serve(webDir, { keep: true });
const { browser, close } = await launch(null);
const page = await browser.newPage();
await page.emulate(KnownDevices['iPhone 13 landscape']);
const s = await page.createCDPSession();
await s.send('Network.enable');
if (throttle !== '0') {
  await s.send('Network.emulateNetworkConditions', { offline: false, downloadThroughput: 20e6/8, uploadThroughput: 5e6/8, latency: 40 });
  await s.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}
const t0 = Date.now();
const t = () => ((Date.now() - t0) / 1000).toFixed(2);
s.on('Network.requestWillBeSent', (e) => console.log(t(), 'req', e.request.url.replace(served.url, ''), e.request.headers.Range || ''));
s.on('Network.loadingFinished', (e) => console.log(t(), 'done', e.requestId, e.encodedDataLength));
page.on('console', (m) => console.log(t(), 'console', m.text().slice(0, 150)));
await page.goto(served.url, { waitUntil: 'load' });
const tap = setInterval(async () => { try { await page.touchscreen.tap(300, 200); } catch (e) {} }, 700);
await sleep(15000);
clearInterval(tap);
await page.screenshot({ path: '/tmp/probe/end.png' });
await close(); served.server.close();
