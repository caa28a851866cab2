// Offline play and new versions: the site's service worker (sw.js) keeps its files in the
// browser. When a new version has been fetched, the page asks the player before switching to
// it; "Später" keeps this one until every page of the site is closed.
import { text } from './language.js';

// The player chose the new version: the page reloads once it has taken over.
let switching = false;

function offerNewVersion(registration) {
  if (document.getElementById('new-version')) return;
  const bar = document.createElement('p');
  bar.id = 'new-version';
  bar.setAttribute('role', 'status');
  bar.textContent = text('newVersion') + ' ';
  const now = document.createElement('button');
  now.type = 'button';
  now.textContent = text('newVersionNow');
  const later = document.createElement('button');
  later.type = 'button';
  later.textContent = text('newVersionLater');
  bar.append(now, ' ', later);
  now.addEventListener('click', () => {
    if (!registration.waiting) return;
    switching = true;
    registration.waiting.postMessage('switch');
  });
  later.addEventListener('click', () => bar.remove());
  document.getElementById('player').after(bar);
}

export function setUpOffline() {
  if (!('serviceWorker' in navigator)) return;
  // A sandboxed frame without an origin of its own refuses even to show the service workers.
  try {
    if (!navigator.serviceWorker) return;
  } catch {
    return;
  }
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (switching) location.reload();
  });
  navigator.serviceWorker.register('sw.js').then((registration) => {
    const waitFor = (worker) => worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && navigator.serviceWorker.controller) offerNewVersion(registration);
    });
    if (registration.waiting && navigator.serviceWorker.controller) offerNewVersion(registration);
    if (registration.installing) waitFor(registration.installing);
    registration.addEventListener('updatefound', () => waitFor(registration.installing));
  }, () => {
    // Refused (a frame of another site, a browser that keeps nothing): the page plays online.
  });
}
