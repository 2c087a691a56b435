// Recompute after one rule edit, in the WebAssembly module under Node.
// A generated season (200,000 donation rows, 40 BJs, 10 rounds, P2P donors,
// agencies) is kept in the module once with engine.load, from the round files
// themselves (read and interpreted inside) and, for comparison, from the
// interpretation sent as JSON. Then each step edits one BJ's rate:
//   - engine.recompute with the edit alone (a state patch), settlement only:
//     what the settle screen does on every keystroke;
//   - the same with the round breakdown and withholding report asked for;
//   - engine.settle by session with the whole state, as before.
//   node bench/engine_recompute.mjs [build-wasm/wasm] [rows] [bjs]
import { readFileSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { wrapCore } from '../wasm/api.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const wasmDir = resolve(process.argv[2] ?? join(here, '../build-wasm/wasm'));
const ROWS = Number(process.argv[3] ?? 200000);
const BJS = Number(process.argv[4] ?? 40);
const ROUNDS = 10;
const STEPS = 60;

const { default: createTallybird } = await import(join(wasmDir, 'tallybird.mjs'));
const core = wrapCore(await createTallybird({ wasmBinary: readFileSync(join(wasmDir, 'tallybird.wasm')) }));

// Deterministic generator (xorshift32).
let seed = 0x2545f491;
const rnd = (n) => {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
};

// The same season as round files in the PandaTV layout, one CSV per round.
function roundFiles(rows) {
  const perRound = new Map();
  const start = Date.UTC(2025, 2, 1);
  for (const [i, r] of rows.entries()) {
    const round = r.passthrough.회차;
    // Distinct times, so no row looks repeated across the files.
    const time = new Date(start + i * 1000).toISOString().slice(0, 19).replace('T', ' ');
    if (!perRound.has(round)) perRound.set(round, ['후원시간,후원 아이디(닉네임),후원하트,참여BJ']);
    perRound.get(round).push(`${time},${r.donor},${r.amount},${r.group}`);
  }
  return [...perRound.entries()]
    .sort((a, b) => parseInt(a[0]) - parseInt(b[0]))
    .map(([round, lines]) => ({ name: `벤치_${round}.csv`, text: lines.join('\n') + '\n' }));
}

function season() {
  const sites = ['', '', '', '', '', '', '@wedisk', '@filejo', '@kakao', '@newsite'];
  const groups = new Map();
  const rows = [];
  const roundBjs = {};
  for (let i = 0; i < ROWS; i++) {
    const bj = `BJ${rnd(BJS)}`;
    const round = `${1 + rnd(ROUNDS)}회차`;
    const amount = 1 + rnd(500);
    const donor = `fan${rnd(5000)}${sites[rnd(sites.length)]}`;
    rows.push({ group: bj, amount, amount2: 0, source: '', passthrough: { 회차: round }, donor });
    (roundBjs[round] ??= new Set()).add(bj);
    let g = groups.get(bj);
    if (!g) groups.set(bj, (g = { name: bj, total: 0, count: 0, donors: new Map() }));
    g.total += amount;
    g.count += 1;
    const d = g.donors.get(donor) ?? { amount: 0, count: 0 };
    d.amount += amount;
    d.count += 1;
    g.donors.set(donor, d);
  }
  let total = 0;
  const groupList = [...groups.values()].map((g) => {
    total += g.total;
    const donors = [...g.donors.entries()]
      .sort((a, b) => b[1].amount - a[1].amount)
      .map(([id, d], i) => ({ rank: i + 1, id, nick: id, amount: d.amount, amount2: 0, count: d.count, bySource: {}, sharePct: 0 }));
    return { name: g.name, isRepresentative: false, isUnassigned: false, count: g.count, uniqueSubjects: donors.length,
      totalAmount: g.total, totalAmount2: 0, bySource: { '': { amount: g.total, amount2: 0, count: g.count } }, donors };
  });
  const rounds = Array.from({ length: ROUNDS }, (_, i) => `${i + 1}회차`);
  return {
    result: { groups: groupList }, rows, totalUnits: total, sourceTotals: { '': { amount: total, amount2: 0, count: ROWS } },
    groupSources: {}, groupSites: {}, rounds, unassigned: [], fileRanks: {}, merged: {}, excluded: {},
    roundBjs: Object.fromEntries(Object.entries(roundBjs).map(([r, s]) => [r, [...s]])),
  };
}

const computed = season();
const rules = {};
for (let b = 0; b < BJS; b++) {
  rules[`BJ${b}`] = { ratePct: 50 + (b % 20), agency: b % 3 === 0 ? `엔터${b % 4}` : '', taxMode: b % 2 ? 'withholding33' : 'vat10',
    account: `국민 · 123-456-78${String(b).padStart(4, '0')} · BJ${b}` };
}
const state = { v: 2, enabled: true, rules, answered: [], paid: {}, finals: {},
  config: { season: '벤치', platform: 'panda', unitKrw: 100, defaultRatePct: 60, companyNetPct: 70, p2pSeparate: true,
    defaultAgencyFeePct: 10, mcFees: [{ name: 'BJ1', pct: 2, basis: 'gross' }],
    agencies: [0, 1, 2, 3].map((a) => ({ name: `엔터${a}`, feePct: 10 + a, taxMode: 'vat10', account: `신한 · 110-123-45678${a} · 엔터` })) } };

const stats = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
  return `median ${pick(0.5)} ms, p95 ${pick(0.95)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
};
const must = (reply) => {
  if (!reply.ok) throw new Error(reply.error);
  return reply.value;
};

const files = roundFiles(computed.rows);
let t = performance.now();
const fromFiles = must(core.call('engine.load', { files, state }));
const filesLoadMs = performance.now() - t;
t = performance.now();
const fromJson = must(core.call('engine.load', { computed, state }));
const jsonLoadMs = performance.now() - t;
console.log(`season: ${ROWS} rows, ${BJS} BJs, ${ROUNDS} rounds`);
console.log(`load once: from the ${files.length} round files ${filesLoadMs.toFixed(0)} ms; from the interpretation as JSON ${jsonLoadMs.toFixed(0)} ms`);

// The module's code is first compiled quickly and optimised in the background
// (and the loads leave garbage behind): a few untimed edits first, as a
// screen that recomputes on every keystroke would be past them.
const WARM_UP = 20;

function run(label, step) {
  for (let i = 0; i < WARM_UP; i++) must(step(`BJ${i % BJS}`, 40 + (i % 50)));
  const times = [];
  let last;
  for (let i = 0; i < STEPS; i++) {
    const name = `BJ${i % BJS}`;
    const ratePct = 40 + (i % 50);
    state.rules[name].ratePct = ratePct;  // the one rule edit
    t = performance.now();
    last = must(step(name, ratePct));
    times.push(performance.now() - t);
  }
  console.log(`${label}: ${stats(times)} (${STEPS} edits)`);
  return last;
}

const session = fromFiles.session;
const quick = run('recompute, edit only, settlement only', (name, ratePct) =>
  core.call('engine.recompute', { session, patch: { rules: { [name]: { ratePct } } } }));
run('recompute, edit only, with round breakdown and withholding', (name, ratePct) =>
  core.call('engine.recompute', { session, patch: { rules: { [name]: { ratePct } } }, include: ['rounds', 'withholding'] }));
const full = run('settle by session with the whole state (before)', () =>
  core.call('engine.settle', { session: fromJson.session, state }));
const same = JSON.stringify(quick.payout.summary) === JSON.stringify(full.payout.summary);
console.log(`rows ${quick.payout.rows.length}, recipients ${quick.payout.recipients.length}, net transfer ${quick.payout.summary.netTransferTotal}; files and JSON loads agree: ${same}`);
