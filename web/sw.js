'use strict';
// The site kept for offline play (made into the site's sw.js by make_sw.cmake, which fills in
// the version and the files): a service worker that keeps this version's files in the
// browser's cache and serves them from there, network or none. A new version (a changed
// sw.js, whose version names its files' contents) is fetched beside the old one, and the page
// asks the player before switching to it (web/page/offline.js); closing every page of the
// site switches too, so no old version is kept for ever. It keeps what the pages load (below).
const kVersion = '@VERSION@';
const kSiteFiles = new Set(['@FILES@']);
const kCache = 'morvax-' + kVersion;

// The first version keeps what the site's open pages have loaded, from the browser's own cache,
// without a second download: the pages themselves and every file of the site that cache holds
// (the game's files are not fetched for a visit of the notice alone; a file not kept now is
// kept when it is first fetched). A new version fetches afresh what the old one kept, asking
// the server whether it changed.
async function keepFromBrowserCache(cache, address, file) {
  const response = await fetch(address, { cache: 'only-if-cached', mode: 'same-origin' })
    .catch(() => null);
  if (response && response.ok) await cache.put(file, response);
  return response !== null && response.ok;
}

async function keepFiles(cache) {
  const older = (await caches.keys()).filter((name) => name.startsWith('morvax-') && name !== kCache);
  if (older.length === 0) {
    await Promise.all([...kSiteFiles].map((file) => keepFromBrowserCache(cache, file, file)));
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    await Promise.all(pages.map(async (page) => {
      const file = siteFile(new Request(page.url));
      if (file && !await keepFromBrowserCache(cache, page.url, file)) {
        await cache.add(new Request(file, { cache: 'no-cache' }));
      }
    }));
    return;
  }
  const files = new Set();
  for (const name of older) {
    for (const request of await (await caches.open(name)).keys()) {
      const file = siteFile(request);
      if (file) files.add(file);
    }
  }
  await cache.addAll([...files].map((file) => new Request(file, { cache: 'no-cache' })));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then(keepFiles));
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
