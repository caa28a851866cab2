// The browser's storage, which may be refused (a private window, a frame of another site):
// then nothing is kept, as in a browser that keeps nothing.
export function storedText(name) {
  try {
    return localStorage.getItem(name);
  } catch {
    return null;
  }
}

export function storedNumber(name) {
  const value = storedText(name);
  return value === null ? null : Number(value);
}

// Whether the browser lets the page keep anything: a frame on another site's page (itch.io)
// or a browser that keeps nothing may refuse.
export function storageRefused() {
  try {
    localStorage.setItem('morvax-probe', '1');
    localStorage.removeItem('morvax-probe');
    return false;
  } catch {
    return true;
  }
}

export function store(name, value) {
  try {
    localStorage.setItem(name, String(value));
  } catch {
    // not kept
  }
}

export function forget(name) {
  try {
    localStorage.removeItem(name);
  } catch {
    // nothing was kept
  }
}
