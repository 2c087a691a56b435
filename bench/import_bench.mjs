// One run, three comparisons on the bench season (run generate_season.mjs
// first): our WebAssembly import under Node against SheetJS reading the same
// workbooks, our whole CSV interpretation against PapaParse's parse alone,
// and the native build (build/bench/import_bench) for reference. Times are
// seconds, medians of the runs, as wall and CPU time.
// Usage: node bench/import_bench.mjs [build-wasm/wasm] [runs] [csv]
// ("csv": the CSV comparison alone).
import { readFileSync, existsSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import XLSX from 'xlsx';
import Papa from 'papaparse';
import { wrapCore, packInputs } from '../wasm/api.mjs';
import { dataDir, fileNames } from './generate_season.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
const wasmDir = resolve(process.argv[2] ?? join(root, 'build-wasm/wasm'));
const runs = Number(process.argv[3] ?? 3);
const csvOnly = process.argv[4] === 'csv';

const { default: createTallybird } = await import(join(wasmDir, 'tallybird.mjs'));
const core = wrapCore(await createTallybird({ wasmBinary: readFileSync(join(wasmDir, 'tallybird.wasm')) }));

// Median wall time and median CPU time (user + system of this process) in
// seconds, after warm-up runs. On a shared machine the wall time waits for other programs; the
// CPU time is what the work itself costs, so the comparisons use it.
// Each side first runs three times untimed: the first calls grow memory,
// warm the JIT and have the engine build the module's optimised code in
// background threads (over the first three or four imports, which CPU time
// counts); the figures are the steady state after that. `firstCall` below
// says what the very first import costs.
const warmUps = 3;
function median(fn) {
  const wall = [];
  const cpu = [];
  for (let i = 0; i < warmUps; i++) fn();
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const c0 = process.cpuUsage();
    fn();
    const c = process.cpuUsage(c0);
    wall.push((performance.now() - t0) / 1000);
    cpu.push((c.user + c.system) / 1e6);
  }
  const mid = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  return { wall: mid(wall), cpu: mid(cpu) };
}

function files(ext) {
  const names = fileNames().map((n) => `${n}.${ext}`);
  const bytes = names.map((n) => new Uint8Array(readFileSync(join(dataDir, n))));
  const { input, slices } = packInputs(bytes);
  return { names, bytes, input, picked: names.map((name, i) => ({ name, bytes: slices[i] })) };
}

function ours(command, set, extra = {}) {
  const reply = core.call(command, { files: set.picked, ...extra }, set.input);
  if (!reply.ok) throw new Error(reply.error);
  return reply.value;
}

const xlsx = files('xlsx');
const csv = files('csv');
const csvTexts = csv.bytes.map((b) => new TextDecoder().decode(b));

// The very first import of the process, before any warm-up: compiling the
// module's optimised code and growing its memory included.
function once(fn) {
  const t0 = performance.now();
  const c0 = process.cpuUsage();
  fn();
  const c = process.cpuUsage(c0);
  return { wall: (performance.now() - t0) / 1000, cpu: (c.user + c.system) / 1e6 };
}

const figures = {};
figures.firstCall = csvOnly
  ? once(() => ours('import.inspect', csv, { compact: true }))
  : once(() => ours('import.readFiles', xlsx));
if (!csvOnly) {
  figures.wasmXlsxRead = median(() => ours('import.readFiles', xlsx));
  figures.sheetjsXlsxRead = median(() => {
    for (const b of xlsx.bytes) {
      const wb = XLSX.read(b, { type: 'array' });
      XLSX.utils.sheet_to_json(wb.Sheets[wb.SheetNames[0]], { header: 1 });
    }
  });
  figures.xlsxSpeedupCpu = figures.sheetjsXlsxRead.cpu / figures.wasmXlsxRead.cpu;
  figures.xlsxSpeedupWall = figures.sheetjsXlsxRead.wall / figures.wasmXlsxRead.wall;
}
Object.assign(figures, {
  wasmCsvInspect: median(() => ours('import.inspect', csv, { compact: true })),
  papaparseCsvParse: median(() => {
    for (const t of csvTexts) Papa.parse(t, { skipEmptyLines: true });
  }),
});
figures.csvSpeedupCpu = figures.papaparseCsvParse.cpu / figures.wasmCsvInspect.cpu;
figures.csvSpeedupWall = figures.papaparseCsvParse.wall / figures.wasmCsvInspect.wall;

const nativeBench = join(root, 'build/bench/import_bench');
if (existsSync(nativeBench))
  figures.native = JSON.parse(execFileSync(nativeBench, [dataDir, String(runs), ...(csvOnly ? ['csv'] : [])]).toString());

const show = (v) => (typeof v === 'number' ? v.toFixed(3) : JSON.stringify(v, (k, x) => (typeof x === 'number' ? Number(x.toFixed(3)) : x)));
for (const [k, v] of Object.entries(figures)) console.log(k.padEnd(20), show(v));
