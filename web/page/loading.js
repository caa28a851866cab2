// Loading the program: its script, and its code with the bytes loaded so far on the cover.
import { fail, showProgress } from './cover.js';
import { formatNumber, text } from './language.js';
import { program } from './state.js';

function kilobytes(bytes) {
  return formatNumber(Math.max(1, Math.round(bytes / 1024))) + ' kB';
}

// The bytes of everything the page has loaded so far: the page itself, its style, its scripts
// and the program's script (each as its body came, whether it came compressed or not).
function bytesLoadedSoFar() {
  return [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .reduce((sum, entry) => sum + (entry.decodedBodySize || 0), 0);
}

// The response's body again, counted on the cover as it comes, after what the page loaded
// before it: the count reaches all the page loads before it plays.
function counted(response) {
  const before = bytesLoadedSoFar();
  const length = Number(response.headers.get('content-length')) || 0;
  let loaded = 0;
  return new ReadableStream({
    start(controller) {
      const reader = response.body.getReader();
      const pump = () => reader.read().then(({ done, value }) => {
        if (done) {
          controller.close();
          return;
        }
        loaded += value.length;
        // A compressed transfer gives the compressed length: then only the bytes so far.
        showProgress(text('loadingBytes', kilobytes(before + loaded),
                          length >= loaded ? kilobytes(before + length) : ''));
        controller.enqueue(value);
        pump();
      }, (error) => controller.error(error));
      pump();
    },
  });
}

// Emscripten's instantiateWasm: the program's code, instantiated with `imports`.
export function loadWasm(imports, receive) {
  const url = program + '.wasm';
  fetch(url).then((response) => {
    if (!response.ok) throw new Error(url + ': ' + response.status);
    const body = new Response(counted(response), { headers: { 'Content-Type': 'application/wasm' } });
    return WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(body, imports)
      : body.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
  }).then((result) => receive(result.instance, result.module), (error) => {
    fail(text('cannotLoad', error.message));
  });
  return {};
}

// Emscripten's script for the program, which then loads its code through window.Module.
export function loadProgramScript() {
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => fail(text('cannotLoad', text('missing', script.src)));
  document.body.appendChild(script);
}
