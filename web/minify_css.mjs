// The page's style without its comments, line breaks and the blanks that mean nothing (around
// braces, semicolons, commas, ">" and after a colon); the page's own style has no blanks of
// meaning in its strings at those places.
// Usage: node minify_css.mjs INPUT OUTPUT
import fs from 'node:fs';

const [input, output] = process.argv.slice(2);
const lines = fs.readFileSync(input, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '').split('\n')
  .map((line) => line.trim()).filter(Boolean);
const style = lines.join(' ').replace(/\s*([{};,>])\s*/g, '$1').replace(/:\s+/g, ':').replace(/;}/g, '}');
fs.writeFileSync(output + '.part', style + '\n');
fs.renameSync(output + '.part', output);
