// The functions of a program that may be on the stack when it hands control back to the page,
// for Emscripten's -sASYNCIFY_ONLY: only they are rewritten to unwind and rewind their stack,
// which keeps the program's code much smaller than rewriting every function that calls through
// a pointer, as ASYNCIFY does by itself.
//
// Reads the program linked once with ASYNCIFY rewriting nothing (-sASYNCIFY_REMOVE=*, its
// functions' names kept), which has the very functions ASYNCIFY sees, and follows the calls
// back from the imports that sleep. A call through a pointer (a virtual function, a
// std::function, a room's table) is taken to reach every function of the table with its
// signature, so nothing that may sleep is missed; only the C and C++ libraries' own calls through
// pointers (a stream's writer, a type's or an error category's virtual functions) are known to
// stay within the libraries, and are not followed.
//
// Usage: node asyncify_list.mjs PROGRAM.wasm OUTPUT.txt IMPORT...   (the imports that sleep,
// beside Emscripten's own)
import fs from 'node:fs';

const [wasmPath, outputPath, ...ownImports] = process.argv.slice(2);
if (!wasmPath || !outputPath || ownImports.length === 0) {
  console.error('usage: asyncify_list.mjs PROGRAM.wasm OUTPUT.txt IMPORT...');
  process.exit(2);
}
// Emscripten's imports that may sleep under ASYNCIFY.
const sleepingImports = new Set([...ownImports, '__wasi_fd_sync', 'emscripten_sleep', 'SDL_Delay']);
// The libraries' functions whose calls through pointers reach only the libraries' own code.
const kLibraryOwnCalls = [
  'printf_core', '__vfprintf_internal', 'fmt_fp', 'pop_arg*', 'vsnprintf', 'snprintf', 'fiprintf',
  'vfiprintf', '__fwritex', 'fwrite', 'fputs', 'fflush', 'out', '__stdio_*', '__cxxabiv1::*',
  '__dynamic_cast', 'std::__2::__fs::*', 'std::__2::error_code::*', 'std::__2::error_category::*',
  'std::__2::system_error::*', 'std::__2::__do_message::*',
];

const bytes = fs.readFileSync(wasmPath);
let at = 8;
function u32() {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if (byte < 0x80) return value;
  }
}
function skipLeb() {
  while (bytes[at++] >= 0x80);
}
function name() {
  const length = u32();
  at += length;
  return bytes.toString('utf8', at - length, at);
}

let importedFunctions = 0;
const signatures = [];  // each type's parameters and results, as text
const functionTypes = [];  // each function's type, imports first
const bodies = [];  // [start, end) of each defined function's code
const names = new Map();
const tableFunctions = new Set();
while (at < bytes.length) {
  const section = bytes[at++];
  const size = u32();
  const end = at + size;
  if (section === 1) {
    for (let count = u32(); count > 0; --count) {
      if (bytes[at++] !== 0x60) throw new Error('a type of a kind this reader does not know');
      const parameters = u32();
      at += parameters;
      const results = u32();
      at += results;
      signatures.push(bytes.toString('hex', at - results - 1 - parameters, at));
    }
  } else if (section === 3) {
    for (let count = u32(); count > 0; --count) functionTypes.push(u32());
  } else if (section === 2) {  // imports
    for (let count = u32(); count > 0; --count) {
      name();
      name();
      const kind = bytes[at++];
      if (kind === 0) {
        functionTypes.push(u32());
        ++importedFunctions;
      } else if (kind === 1 || kind === 2) {  // a table (its element type first) or a memory
        if (kind === 1) ++at;
        const limits = bytes[at++];
        u32();
        if (limits & 1) u32();
      } else {
        at += 2;  // a global: its type and mutability
      }
    }
  } else if (section === 9) {  // the table's functions
    for (let count = u32(); count > 0; --count) {
      if (u32() !== 0) throw new Error('an element segment of a kind this reader does not know');
      while (bytes[at] !== 0x0b) ++at;  // the offset, a constant expression
      ++at;
      for (let entries = u32(); entries > 0; --entries) tableFunctions.add(u32());
    }
  } else if (section === 10) {
    for (let count = u32(); count > 0; --count) {
      const length = u32();
      bodies.push([at, at + length]);
      at += length;
    }
  } else if (section === 0 && name() === 'name') {
    while (at < end) {
      const kind = bytes[at++];
      const length = u32();
      const next = at + length;
      if (kind === 1) {
        for (let count = u32(); count > 0; --count) {
          const index = u32();
          names.set(index, name());
        }
      }
      at = next;
    }
  }
  at = end;
}
if (names.size === 0) throw new Error(`${wasmPath} has no function names (link it with --profiling-funcs)`);

// The direct calls of one function's code, and the types it calls through pointers.
function callsOf([start, end]) {
  at = start;
  for (let groups = u32(); groups > 0; --groups) {
    u32();
    ++at;
  }
  const direct = [];
  const indirect = new Set();
  while (at < end) {
    const op = bytes[at++];
    if (op === 0x02 || op === 0x03 || op === 0x04) {  // block, loop, if: a block type
      if (bytes[at] === 0x40 || bytes[at] >= 0x6f) ++at;
      else skipLeb();
    } else if (op === 0x10) {
      direct.push(u32());
    } else if (op === 0x11) {
      indirect.add(signatures[u32()]);
      skipLeb();
    } else if (op === 0x12 || op === 0x13) {
      throw new Error('tail calls, which ASYNCIFY does not take');
    } else if ([0x0c, 0x0d, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0xd2, 0x41, 0x42].includes(op)) {
      skipLeb();
    } else if (op === 0x0e) {  // br_table
      for (let targets = u32() + 1; targets > 0; --targets) skipLeb();
    } else if (op === 0x1c) {  // select with its types
      at += u32();
    } else if (op >= 0x28 && op <= 0x3e) {  // loads and stores: alignment and offset
      skipLeb();
      skipLeb();
    } else if (op === 0x3f || op === 0x40 || op === 0xd0) {
      ++at;
    } else if (op === 0x43) {
      at += 4;
    } else if (op === 0x44) {
      at += 8;
    } else if (op === 0xfc) {
      const sub = u32();
      if (sub === 8) {
        skipLeb();
        ++at;
      } else if (sub === 10) {
        at += 2;
      } else if (sub === 11) {
        ++at;
      } else if (sub === 12 || sub === 14) {
        skipLeb();
        skipLeb();
      } else if (sub === 9 || (sub >= 13 && sub <= 17)) {
        skipLeb();
      } else if (sub > 7) {
        throw new Error(`the instruction 0xfc ${sub}, which this reader does not know`);
      }
    } else if (op === 0xfd || op === 0xfe || (op >= 0x06 && op <= 0x09) || op === 0x18 || op === 0x19) {
      throw new Error(`the instruction 0x${op.toString(16)} (SIMD, threads or exceptions), which this reader does not know`);
    }
    // Every other instruction has no immediates.
  }
  return { direct, indirect };
}

const matcher = (pattern) => new RegExp('^' + pattern.split('*').map((part) =>
  part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*') + '$', 's');
const libraryOwnCalls = kLibraryOwnCalls.map(matcher);
// The libraries' calls through pointers whose targets their names tell: a std::function
// reaches what it holds through the virtual functions of libc++'s __func (a call its
// operator(), a copy, move or end its __clone, destroy or destructor); a shared_ptr's end its
// control block's; a unique_ptr's end a destructor. Nothing else calls those.
const kNamedTargets = [
  [['std::__2::function<*>::operator()(*', 'std::__2::__function::__value_func<*>::operator()(*'],
   ['std::__2::__function::__func<*>::operator()(*']],
  [['std::__2::function<*>::~function()', 'std::__2::function<*>::function(*',
    'std::__2::function<*>::operator=(*', 'std::__2::function<*>::swap(*',
    'std::__2::__function::__value_func<*>::~__value_func()',
    'std::__2::__function::__value_func<*>::__value_func(*',
    'std::__2::__function::__value_func<*>::operator=(*',
    'std::__2::__function::__value_func<*>::swap(*'],
   ['std::__2::__function::__func<*>::__clone(*', 'std::__2::__function::__func<*>::destroy*',
    'std::__2::__function::__func<*>::~__func()']],
  [['std::__2::shared_ptr<*>::~shared_ptr()', 'std::__2::shared_ptr<*>::reset(*',
    'std::__2::shared_ptr<*>::operator=(*', 'std::__2::__shared_count::*', 'std::__2::__shared_weak_count::*'],
   ['std::__2::__shared_ptr_*<*>::__on_zero_shared*', 'std::__2::__shared_ptr_*<*>::~__shared_ptr_*()']],
  [['std::__2::default_delete<*>::operator()(*', 'std::__2::unique_ptr<*>::~unique_ptr()',
    'std::__2::unique_ptr<*>::reset(*', 'std::__2::unique_ptr<*>::operator=(*'],
   ['*::~*()*']],
].map(([callers, targets]) => [callers.map(matcher), targets.map(matcher)]);
const tableBySignature = new Map();
for (const index of tableFunctions) {
  const signature = signatures[functionTypes[index]];
  if (!tableBySignature.has(signature)) tableBySignature.set(signature, []);
  tableBySignature.get(signature).push(index);
}
const any = (patterns, text) => patterns.some((regex) => regex.test(text));
// What a call through a pointer of `signature` in the function named `caller` may reach.
function reachable(caller, signature) {
  const all = tableBySignature.get(signature) || [];
  const named = kNamedTargets.find(([callers]) => any(callers, caller));
  return named ? all.filter((index) => any(named[1], names.get(index) || '')) : all;
}
const callers = new Map();
const addCall = (caller, callee) => {
  if (!callers.has(callee)) callers.set(callee, new Set());
  callers.get(callee).add(caller);
};
bodies.forEach((body, k) => {
  const index = importedFunctions + k;
  const { direct, indirect } = callsOf(body);
  for (const callee of direct) addCall(index, callee);
  const name = names.get(index) || '';
  if (any(libraryOwnCalls, name)) return;
  for (const signature of indirect) {
    for (const callee of reachable(name, signature)) addCall(index, callee);
  }
});

const seeds = [];
for (let index = 0; index < importedFunctions; ++index) {
  if (sleepingImports.has(names.get(index))) seeds.push(index);
}
if (seeds.length === 0) throw new Error(`${wasmPath} imports none of ${[...sleepingImports].join(', ')}`);
const mayUnwind = new Set(seeds);
for (const pending = [...seeds]; pending.length > 0;) {
  for (const caller of callers.get(pending.pop()) || []) {
    if (!mayUnwind.has(caller)) {
      mayUnwind.add(caller);
      pending.push(caller);
    }
  }
}
// Emscripten reads "." in these names as a blank (as it does "?" and "#" as "," and "&"), and
// parts the list at commas outside brackets: "*" (anything) stands for a dot, and for every
// bracket and comma of a name whose brackets do not pair up (a demangled "static_cast<void (*&>").
const count = (text, character) => text.split(character).length - 1;
const listed = (name) => {
  const unpaired = count(name, '(') !== count(name, ')') || count(name, '<') !== count(name, '>');
  return (unpaired ? name.replace(/[(),<>]/g, '*') : name).replaceAll('.', '*').replace(/\*+/g, '*');
};
const lines = [...mayUnwind].filter((index) => index >= importedFunctions)
  .map((index) => listed(names.get(index)))
  .sort();
if (lines.some((line) => /[?#\n]/.test(line))) throw new Error('a function name this list cannot carry');
fs.writeFileSync(outputPath, lines.join('\n') + '\n');
console.log(`${outputPath}: ${lines.length} of ${bodies.length} functions may unwind`);
