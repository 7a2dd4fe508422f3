// The served site's service worker. It keeps one build of the site whole,
// in a cache named after that build, and answers from it when the network
// does not. pack_page.mjs writes in the build's name and the digest of each
// of its files: installing, the worker takes the files from the network and
// keeps them only if every one is the build's own, so that offline the page,
// its program and its data are always of one build.
//
// Each request goes to the network first (past the browser's HTTP cache),
// so that an online visit gets the newest build; the cache is written only
// when a build is installed, and read by the path alone: the page's options
// after its "?" make no copies. Every visit of the page (the site's folder,
// index.html, with any options) is answered with index.html. A new build's
// worker takes over at once and drops the caches of the builds before it.
'use strict';
var kCache = 'mk3-build';
var kDigests = {};
var kFiles = Object.keys(kDigests);
var scope = new URL(self.registration.scope).pathname;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all(kFiles.map(function (name) {
    return fetch(new Request(scope + name, { cache: 'reload' })).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response.clone().arrayBuffer().then(function (bytes) { return crypto.subtle.digest('SHA-256', bytes); })
        .then(function (digest) {
          // The server has another build's file (it is being updated): this
          // build is not installed, and the one before stays.
          if (hex(digest) !== kDigests[name]) throw new Error(name + ' is not this build\'s');
          return [name, response];
        });
    });
  })).then(function (files) {
    return caches.open(kCache).then(function (cache) {
      return Promise.all(files.map(function (f) { return cache.put(scope + f[0], f[1]); }));
    });
  }).then(function () { return self.skipWaiting(); }, function (e) {
    return caches.delete(kCache).then(function () { throw e; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('mk3-') === 0 && n !== kCache; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request, url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.indexOf(scope) !== 0) return;
  var name = url.pathname.substring(scope.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  if (kFiles.indexOf(name) < 0) return;
  var cached = function () {
    return caches.open(kCache).then(function (cache) { return cache.match(scope + name); });
  };
  event.respondWith(fetch(new Request(scope + name, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) return cached().then(function (hit) { return hit || response; });
    // A page is never answered with a redirect it did not ask for.
    if (response.redirected) return new Response(response.body, { status: response.status, headers: response.headers });
    return response;
  }, function () {
    return cached().then(function (hit) { return hit || Response.error(); });
  }));
});
