// ESLint's settings for tools/check-js: its recommended rules on the page's scripts, the
// browser test and the browser benchmark. ESLint and its packages are installed in
// tools/js-lint (pinned in its lockfile), so they are loaded from there.
import { createRequire } from 'node:module';

const require = createRequire(new URL('./tools/js-lint/package.json', import.meta.url));
const js = require('@eslint/js');
const globals = require('globals');

export default [
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  {
    // The page's plain scripts, loaded by <script>; the sound's also as an AudioWorklet module.
    files: ['web/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.audioWorklet },
    },
  },
  {
    // The page's parts are modules (the pages load page/main.js); the speaker's uses the sound's queue
    // (audio-worklet.js, loaded before it).
    files: ['web/page/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { SampleQueue: 'readonly' } },
  },
  {
    // The site's service worker.
    files: ['web/sw.js'],
    languageOptions: { globals: { ...globals.serviceworker } },
  },
  {
    // The site's build steps, run by Node.js.
    files: ['web/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
  {
    // Node programs that drive Chromium; what they hand to the page runs there.
    files: ['tests/browser/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
