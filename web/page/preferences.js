// What the player's system asks of pages: less motion (prefers-reduced-motion). Followed as it
// changes; on the page as <html data-reduced-motion="true"> for the style, and here for the
// page's parts (flashes over the picture, say).
const reducedMotionQuery = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
const listeners = [];

export function prefersReducedMotion() {
  return reducedMotionQuery !== null && reducedMotionQuery.matches;
}

// `callback(reduced)` now and whenever the system's wish changes.
export function followReducedMotion(callback) {
  listeners.push(callback);
  callback(prefersReducedMotion());
}

function apply() {
  document.documentElement.dataset.reducedMotion = String(prefersReducedMotion());
  for (const callback of listeners) callback(prefersReducedMotion());
}

export function setUpPreferences() {
  apply();
  if (reducedMotionQuery) reducedMotionQuery.addEventListener('change', apply);
}
