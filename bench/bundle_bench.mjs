// The whole export bundle of a generated season through the WebAssembly
// module, beside ExcelJS writing the same cells (each BJ's donation rows and
// summary, and the season summary). Two figures for us: the bundle written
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

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = path.resolve(process.argv[2] ?? 'build-wasm/wasm');
const bjCount = Number(process.argv[3] ?? 40);
const rowCount = Number(process.argv[4] ?? 200000);
const RUNS = Number(process.argv[5] ?? 5);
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
  return { ms: performance.now() - t0, cpu: cpuMs(c0), bytes: reply.bytes.length, files: reply.value.entries.length };
}

async function exceljs() {
  const t0 = performance.now();
  const c0 = process.cpuUsage();
  let bytes = 0;
  const byBj = new Map(bjs.map((b) => [b, []]));
  for (const r of rows) byBj.get(r.bj).push(r);
  for (const [bj, list] of byBj) {
    const wb = new ExcelJS.Workbook();
    const sum = wb.addWorksheet('정산 요약');
    const total = list.reduce((n, r) => n + r.amount, 0);
    [['그룹(BJ)', bj], ['기간', '-'], ['총 후원 금액', total], ['후원 건수', list.length]].forEach((v) => sum.addRow(v));
    const det = wb.addWorksheet('후원 상세');
    det.addRow(['회차', '후원시간', '아이디', '닉네임', '종류', '후원 금액', '기여도', '비고']).font = { bold: true };
    for (const r of list) {
      const row = det.addRow([r.round, r.time, r.id, r.nick, r.source, r.amount, r.amount, '']);
      row.getCell(6).numFmt = '#,##0';
      row.getCell(7).numFmt = '#,##0';
      row.eachCell((c) => (c.border = { top: { style: 'thin' }, bottom: { style: 'thin' } }));
    }
    bytes += (await wb.xlsx.writeBuffer()).byteLength;
  }
  const wb = new ExcelJS.Workbook();
  const s = wb.addWorksheet('최종 집계');
  for (const [bj, list] of byBj) s.addRow([bj, list.reduce((n, r) => n + r.amount, 0), list.length]);
  bytes += (await wb.xlsx.writeBuffer()).byteLength;
  return { ms: performance.now() - t0, cpu: cpuMs(c0), bytes };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

// Read and interpret once (not timed here: the import has its own benchmark),
// keep the season in the module, and leave a copy for the native program.
const settled = core.call('engine.settle', { files: [{ name: fileName, text: csv }], state });
if (!settled.ok) throw new Error(settled.error);
const { computed } = settled.value;
mkdirSync(path.join(here, 'data'), { recursive: true });
writeFileSync(path.join(here, 'data', 'bundle-season.json'), JSON.stringify({ computed, state, fileName, today: TODAY }));
const loaded = core.call('engine.load', { computed });
if (!loaded.ok) throw new Error(loaded.error);
const fromSession = { session: loaded.value.session, imported: { name: fileName } };

exportOnce(fromSession);  // warm up
const ours = [], theirs = [], oursCpu = [], theirsCpu = [];
let oursLast, theirsLast;
for (let i = 0; i < RUNS; i++) {
  oursLast = exportOnce(fromSession);
  ours.push(oursLast.ms);
  oursCpu.push(oursLast.cpu);
  theirsLast = await exceljs();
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
console.log(`ExcelJS, detail rows + summaries only: ${seconds(median(theirs))} (median of ${RUNS}; runs ` +
  `${theirs.map((m) => (m / 1000).toFixed(2)).join(', ')}), ${theirsLast.bytes} bytes`);
console.log(`CPU time (median): tallybird ${seconds(median(oursCpu))}, ExcelJS ${seconds(median(theirsCpu))}, ` +
  `ratio ${(median(theirsCpu) / median(oursCpu)).toFixed(1)}x`);
console.log(`speed-up, bundle from the loaded season: ${(median(theirs) / median(ours)).toFixed(1)}x; ` +
  `bytes ours/ExcelJS: ${(oursLast.bytes / theirsLast.bytes).toFixed(3)}`);
if (END_TO_END_RUNS > 0) {
  console.log(`tallybird end to end from the CSV (read, interpret, settle, write): ${seconds(median(endToEnd))} ` +
    `(median of ${END_TO_END_RUNS}), ${endLast.bytes} bytes; speed-up ${(median(theirs) / median(endToEnd)).toFixed(1)}x`);
}
