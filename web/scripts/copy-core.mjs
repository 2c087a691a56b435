// Copies the WebAssembly build of the core into src/core/generated/ so Vite
// can bundle it; the module is built by `tb_build_wasm` (scripts/lib.sh).
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const root = resolve(web, '..');
const wasmDir = resolve(process.env.TB_BUILD_WASM_DIR ?? join(root, 'build-wasm'), 'wasm');
const out = join(web, 'src/core/generated');

const sources = [
  join(wasmDir, 'tallybird.mjs'),
  join(wasmDir, 'tallybird.wasm'),
  join(root, 'wasm/api.mjs'),
];
const missing = sources.filter((p) => !existsSync(p));
if (missing.length) {
  console.error(`WebAssembly build is missing: ${missing.join(', ')}`);
  console.error('Build it first: source scripts/lib.sh && tb_build_wasm');
  process.exit(1);
}
mkdirSync(out, { recursive: true });
for (const p of sources) copyFileSync(p, join(out, p.split('/').pop()));
