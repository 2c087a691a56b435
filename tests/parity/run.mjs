// Feeds every parity case to the WebAssembly module under Node and compares
// with the expected replies the native build checks too.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';
import { wrapCore, packInputs } from '../../wasm/api.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const wasmDir = resolve(process.argv[2] ?? join(root, 'build-wasm/wasm'));
const { default: createTallybird } = await import(join(wasmDir, 'tallybird.mjs'));
const core = wrapCore(await createTallybird({ wasmBinary: readFileSync(join(wasmDir, 'tallybird.wasm')) }));

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
}

function bindInputs(v, slices) {
  if (typeof v === 'string' && v.startsWith('$input')) return slices[Number(v.slice(6))];
  if (Array.isArray(v)) return v.map((x) => bindInputs(x, slices));
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, bindInputs(x, slices)]));
  return v;
}

function bindSession(v, session) {
  if (v === '$session') return session;
  if (Array.isArray(v)) return v.map((x) => bindSession(x, session));
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, bindSession(x, session)]));
  return v;
}

function* walk(dir) {
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) yield* walk(p);
    else if (name.endsWith('.json') && !name.endsWith('.expected.json')) yield p;
  }
}

let passed = 0;
let failed = 0;
for (const path of walk(join(root, 'tests/parity/cases'))) {
  const spec = JSON.parse(readFileSync(path, 'utf8'));
  const files = (spec.inputs ?? []).map((rel) => new Uint8Array(readFileSync(join(dirname(path), rel))));
  const { input, slices } = packInputs(files);
  // A case with "calls" runs them in order, "$session" standing for the session the first reply opened.
  const calls = spec.calls ?? [{ command: spec.command, args: spec.args }];
  const replies = [];
  let session = null;
  for (const c of calls) {
    const args = bindSession(bindInputs(c.args ?? {}, slices), session);
    const r = core.call(c.command, args, input);
    if (r.bytes) r.bytes = { length: r.bytes.length, crc32: crc32(r.bytes) };
    if (spec.calls && r.value && typeof r.value === 'object' && 'session' in r.value) {
      if (session === null) session = r.value.session;
      r.value.session = '$session';
    }
    replies.push(r);
  }
  const reply = spec.calls ? replies : replies[0];
  const expected = JSON.parse(readFileSync(path.replace(/\.json$/, '.expected.json'), 'utf8'));
  // Key order too: the screens and the files written from a reply list fields as they come.
  if (isDeepStrictEqual(reply, expected) && JSON.stringify(reply) === JSON.stringify(expected)) passed++;
  else {
    failed++;
    console.error(`parity mismatch: ${path}\n  wasm:     ${JSON.stringify(reply).slice(0, 400)}\n  expected: ${JSON.stringify(expected).slice(0, 400)}`);
  }
}
console.log(`parity: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
