'use strict';
// The site kept for offline play (made into the site's sw.js by make_sw.cmake, which fills in
// the version and the files): a service worker that keeps this version's files in the
// browser's cache and serves them from there, network or none. A new version (a changed
// sw.js, whose version names its files' contents) is fetched beside the old one, and the page
// asks the player before switching to it (web/page/offline.js); closing every page of the
// site switches too, so no old version is kept for ever.
const kVersion = '@VERSION@';
// What the game's page needs to play, kept at once; the notice's files are kept when it is
// first opened.
const kKept = ['@KEPT@'];
const kSiteFiles = new Set(['@FILES@']);
const kCache = 'morvax-' + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(
    kKept.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('morvax-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's "Jetzt laden": the waiting version takes over.
self.addEventListener('message', (event) => {
  if (event.data === 'switch') self.skipWaiting();
});

// The site's file of a request (a page with its parameters is the page), or '' for any other.
function siteFile(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return '';
  }
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  return kSiteFiles.has(file) ? file : '';
}

self.addEventListener('fetch', (event) => {
  const file = siteFile(event.request);
  if (!file) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(file);
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok) await cache.put(file, response.clone());
    return response;
  }));
});
