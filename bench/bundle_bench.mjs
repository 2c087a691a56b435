// The whole export bundle of a generated season through the WebAssembly
// module, beside ExcelJS writing the same cells (each BJ's donation rows and
// summary, and the season summary). Prints timings and sizes.
//   node bench/bundle_bench.mjs build-wasm/wasm [BJs] [rows]
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import ExcelJS from 'exceljs';

const wasmDir = path.resolve(process.argv[2] ?? 'build-wasm/wasm');
const bjCount = Number(process.argv[3] ?? 40);
const rowCount = Number(process.argv[4] ?? 20000);
const ROUNDS = 8;
const RUNS = 5;

const { default: createModule } = await import(pathToFileURL(path.join(wasmDir, 'tallybird.mjs')).href);
const { wrapCore } = await import(pathToFileURL(path.resolve(wasmDir, '../../wasm/api.mjs')).href);
const core = wrapCore(await createModule({ wasmBinary: readFileSync(path.join(wasmDir, 'tallybird.wasm')) }));

// A deterministic season: BJs, donors, rounds, three sources.
let seed = 12345;
const rand = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % n);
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

function ours() {
  const t0 = performance.now();
  const reply = core.call('outputs.export', {
    files: [{ name: '벤치.csv', text: csv }],
    state,
    today: '2026-10-05',
  });
  if (!reply.ok) throw new Error(reply.error);
  return { ms: performance.now() - t0, bytes: reply.bytes.length, files: reply.value.entries.length };
}

async function exceljs() {
  const t0 = performance.now();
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
  return { ms: performance.now() - t0, bytes };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
ours();
await exceljs();  // warm up both
const a = [], b = [];
let oursLast, theirsLast;
for (let i = 0; i < RUNS; i++) {
  oursLast = ours();
  a.push(oursLast.ms);
  theirsLast = await exceljs();
  b.push(theirsLast.ms);
}
console.log(`season: ${bjCount} BJs, ${rowCount} donation rows, ${ROUNDS} rounds; median of ${RUNS} runs`);
console.log(`tallybird (WebAssembly): whole bundle, ${oursLast.files} files: ${median(a).toFixed(0)} ms, ${oursLast.bytes} bytes`);
console.log(`ExcelJS: detail rows + summaries only: ${median(b).toFixed(0)} ms, ${theirsLast.bytes} bytes`);
console.log(`speed-up: ${(median(b) / median(a)).toFixed(1)}x`);
