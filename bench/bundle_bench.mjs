// The whole export bundle of a generated season through the WebAssembly
// module, beside ExcelJS writing the same cells (every workbook of our bundle,
// loaded into ExcelJS and written again). Two figures for us: the bundle written
// from a season already loaded with engine.load (the writers and the
// settlement, no reading), and end to end from the CSV text.
//   node bench/bundle_bench.mjs build-wasm/wasm [BJs] [rows] [runs] [end-to-end runs]
// Also writes bench/data/bundle-season.json (interpretation + state) for the
// native program bundle_bench, which is what a profiler runs.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import ExcelJS from 'exceljs';
import JSZip from 'jszip';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = path.resolve(process.argv[2] ?? 'build-wasm/wasm');
const bjCount = Number(process.argv[3] ?? 40);
const rowCount = Number(process.argv[4] ?? 200000);
const RUNS = Number(process.argv[5] ?? 3);
const END_TO_END_RUNS = Number(process.argv[6] ?? 3);
const ROUNDS = 8;
const TODAY = '2026-10-05';

const { default: createModule } = await import(pathToFileURL(path.join(wasmDir, 'tallybird.mjs')).href);
const { wrapCore } = await import(pathToFileURL(path.resolve(here, '../wasm/api.mjs')).href);
const core = wrapCore(await createModule({ wasmBinary: readFileSync(path.join(wasmDir, 'tallybird.wasm')) }));

// A deterministic season: BJs, donors, rounds, three sources.
// The high bits of a 32-bit LCG: its low bits cycle too fast to spread rows over the BJs.
let seed = 12345;
const rand = (n) => Math.floor(((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 4294967296) * n);
const bjs = Array.from({ length: bjCount }, (_, i) => `BJ${String(i + 1).padStart(2, '0')}`);
const sources = ['웹', '계좌이체', '모바일'];
const lines = ['후원일시,후원자,닉네임,BJ,후원금액,종류,회차'];
const rows = [];
for (let i = 0; i < rowCount; i++) {
  const r = {
    time: `2026-03-${String(1 + (i % 28)).padStart(2, '0')} 2${i % 4}:${String(i % 60).padStart(2, '0')}`,
    id: `donor${rand(3000)}`,
    nick: `닉네임${rand(3000)}`,
    bj: bjs[rand(bjCount)],
    amount: (1 + rand(50)) * 1000,
    source: sources[rand(3)],
    round: `${1 + (i % ROUNDS)}회차`,
  };
  rows.push(r);
  lines.push([r.time, r.id, r.nick, r.bj, r.amount, r.source, r.round].join(','));
}
const csv = lines.join('\n');
const fileName = '벤치.csv';
const state = {
  v: 2,
  enabled: true,
  config: {
    season: '벤치 시즌',
    unitKrw: 1,
    defaultRatePct: 60,
    agencies: [{ name: '별빛엔터', feePct: 10, taxMode: 'vat10', account: '국민 · 012-345-678901 · 별빛엔터' }],
  },
  rules: Object.fromEntries(
    bjs.map((b, i) => [
      b,
      i % 5 === 0
        ? { agency: '별빛엔터' }
        : { taxMode: i % 2 ? 'withholding33' : 'none', account: `신한 · 110-222-${String(100000 + i)} · ${b}` },
    ]),
  ),
};

// CPU time of this process beside the wall time: on a shared machine the wall
// time mostly measures the other processes.
const cpuMs = (since) => {
  const u = process.cpuUsage(since);
  return (u.user + u.system) / 1000;
};

function exportOnce(args) {
  const t0 = performance.now();
  const c0 = process.cpuUsage();
  const reply = core.call('outputs.export', { state, today: TODAY, ...args });
  if (!reply.ok) throw new Error(reply.error);
  return { ms: performance.now() - t0, cpu: cpuMs(c0), bytes: reply.bytes.length, files: reply.value.entries.length,
    archive: reply.bytes };
}

// ExcelJS writing exactly the cells of our bundle: every workbook of one of
// our archives is loaded into an ExcelJS model (untimed, so ExcelJS is not
// charged for building its model while ours is), then each is written.
async function loadOurWorkbooks(zipBytes) {
  const zip = await JSZip.loadAsync(zipBytes);
  const books = [];
  for (const entry of Object.values(zip.files)) {
    if (entry.dir || !entry.name.endsWith('.xlsx')) continue;
    const bytes = await entry.async('uint8array');
    const wb = new ExcelJS.Workbook();
    await wb.xlsx.load(bytes);
    books.push({ name: entry.name, bytes: bytes.length, wb });
  }
  return books;
}

async function exceljsSameCells(books) {
  const t0 = performance.now();
  const c0 = process.cpuUsage();
  let bytes = 0;
  for (const b of books) bytes += (await b.wb.xlsx.writeBuffer()).byteLength;
  return { ms: performance.now() - t0, cpu: cpuMs(c0), bytes };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

// Read and interpret once (not timed here: the import has its own benchmark),
// keep the season in the module, and leave a copy for the native program.
const settled = core.call('engine.settle', { files: [{ name: fileName, text: csv }], state, include: ['computed'] });
if (!settled.ok) throw new Error(settled.error);
const { computed } = settled.value;
mkdirSync(path.join(here, 'data'), { recursive: true });
writeFileSync(path.join(here, 'data', 'bundle-season.json'), JSON.stringify({ computed, state, fileName, today: TODAY }));
const loaded = core.call('engine.load', { computed });
if (!loaded.ok) throw new Error(loaded.error);
const fromSession = { session: loaded.value.session, imported: { name: fileName } };

const warm = exportOnce(fromSession);  // warm up, and the workbooks ExcelJS writes
const books = await loadOurWorkbooks(warm.archive);
const ourWorkbookBytes = books.reduce((n, b) => n + b.bytes, 0);
const ours = [], theirs = [], oursCpu = [], theirsCpu = [];
let oursLast, theirsLast;
for (let i = 0; i < RUNS; i++) {
  oursLast = exportOnce(fromSession);
  ours.push(oursLast.ms);
  oursCpu.push(oursLast.cpu);
  theirsLast = await exceljsSameCells(books);
  theirs.push(theirsLast.ms);
  theirsCpu.push(theirsLast.cpu);
}
const endToEnd = [];
let endLast;
for (let i = 0; i < END_TO_END_RUNS; i++) {
  endLast = exportOnce({ files: [{ name: fileName, text: csv }] });
  endToEnd.push(endLast.ms);
}

console.log(`season: ${bjCount} BJs, ${rowCount} donation rows, ${ROUNDS} rounds`);
console.log(`tallybird (WebAssembly), whole bundle from the loaded season, ${oursLast.files} files: ` +
  `${seconds(median(ours))} (median of ${RUNS}; runs ${ours.map((m) => (m / 1000).toFixed(2)).join(', ')}), ${oursLast.bytes} bytes`);
console.log(`ExcelJS writing the same ${books.length} workbooks: ${seconds(median(theirs))} (median of ${RUNS}; runs ` +
  `${theirs.map((m) => (m / 1000).toFixed(2)).join(', ')}), ${theirsLast.bytes} bytes; ours for them ${ourWorkbookBytes} bytes`);
console.log(`CPU time (median): tallybird ${seconds(median(oursCpu))}, ExcelJS ${seconds(median(theirsCpu))}, ` +
  `ratio ${(median(theirsCpu) / median(oursCpu)).toFixed(1)}x`);
console.log(`speed-up, bundle from the loaded season: ${(median(theirs) / median(ours)).toFixed(1)}x; ` +
  `workbook bytes ours/ExcelJS: ${(ourWorkbookBytes / theirsLast.bytes).toFixed(3)}`);
if (END_TO_END_RUNS > 0) {
  console.log(`tallybird end to end from the CSV (read, interpret, settle, write): ${seconds(median(endToEnd))} ` +
    `(median of ${END_TO_END_RUNS}), ${endLast.bytes} bytes; speed-up ${(median(theirs) / median(endToEnd)).toFixed(1)}x`);
}
