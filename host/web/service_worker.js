// The served site's service worker: it keeps the site's files in a cache
// of this build's own (pack_page.mjs puts the build's name in place of
// 'mk3-build') and answers from it when the network does not. Each request
// goes to the network first, so that a new build is what an online visit
// gets; a new build's worker takes over at once and drops the caches of
// the builds before it.
'use strict';
var kCache = 'mk3-build';
var kFiles = ['./index.html', './index.bin', './manifest.webmanifest', './mk3-192.png', './mk3-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) {
    return cache.addAll(kFiles.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('mk3-') === 0 && n !== kCache; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kCache).then(function (cache) { return cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    // Offline: the cached file, the page for any address of the site (the
    // page is opened with options after its "?").
    return caches.open(kCache).then(function (cache) {
      return cache.match(request, { ignoreSearch: true }).then(function (hit) {
        if (hit) return hit;
        if (request.mode !== 'navigate') return Response.error();
        return cache.match('./index.html').then(function (page) { return page || Response.error(); });
      });
    });
  }));
});
