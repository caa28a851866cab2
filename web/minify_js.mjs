// One script of the site made as small as it goes, by Debian's terser (node-terser): without
// its comments and blanks, its local names shortened, and what can never run left out. A
// module (--module) keeps its exports' names, a plain script every name at its top level (the
// page's modules and Emscripten's code reach them).
// Usage: NODE_PATH=/usr/share/nodejs node minify_js.mjs INPUT OUTPUT [--module]
import fs from 'node:fs';
import { createRequire } from 'node:module';

const [input, output, kind] = process.argv.slice(2);
const { minify } = createRequire(import.meta.url)('terser');
const result = await minify(fs.readFileSync(input, 'utf8'), {
  module: kind === '--module',
  ecma: 2020,
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
});
fs.writeFileSync(output + '.part', result.code);
fs.renameSync(output + '.part', output);
