// sw.js -- keeps the page for the next visit and for play without a network. The page's own
// files are stored when it is first installed (from the browser's HTTP cache where the
// host lets it keep them); what the page fetches later (the MIDI
// synthesizer, the SoundFont) is stored as it comes. The game's large files are not
// handled here: the page keeps their pieces itself (game-files.js), asking by byte range.
'use strict';
const kVersion = 'VIZIDO_PAGE_VERSION';
// One store per page (a host may hold several games' pages, one folder each).
const kStoreOfPage = 'vizido-page ' + self.registration.scope + ' ';
const kStore = kStoreOfPage + kVersion;
const kPage = ['./', 'index.html', 'Vizido.js', 'Vizido.wasm', 'game.js', 'game.data',
               'game-files.js', 'game-files.json', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(kStore).then(function(store) {
    return store.addAll(kPage);
  }).then(function() { return self.skipWaiting(); }));
});

// An older build's files of this page go once this one runs.
self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.startsWith(kStoreOfPage) && name !== kStore;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin || request.headers.has('Range'))
    return;
  event.respondWith(caches.open(kStore).then(async function(store) {
    const kept = await store.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && response.status === 200) store.put(request, response.clone());
    return response;
  }));
});
