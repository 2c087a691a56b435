// A whole season at scale, time and peak memory in one run, on both bench
// seasons (bench/data from generate_season.mjs, bench/data-export from
// generate_export_season.mjs; each 8 round files of about 25,000 rows):
//   - the CLI natively (`tallybird settle` and `inspect`, by default and with
//     --rows): CPU seconds and peak resident memory from /usr/bin/time;
//   - the module under Node: `engine.load` from the files cold (the screen's
//     first settle), `engine.settle` from the files (by default, as the CLI
//     asks, and with the import and every row too), `outputs.export` from the files, `import.inspect`
//     compact on the CSVs and `import.readFiles` on the workbooks, and import,
//     settle and export one after another in one module (a tab's day);
//     peak memory is the WebAssembly memory's byte length, which only grows,
//     so after the work it is the high-water mark;
//   - beside them PapaParse parsing the CSV texts and SheetJS reading the
//     workbooks (read + sheet_to_json).
// Every Node measurement runs in a child process of its own, so each peak
// resident size (maxRSS, Node itself included) is that work's alone.
// Times are medians of the runs after one untimed run ("cold" is that first run).
// Usage: node bench/season_bench.mjs [build-wasm/wasm] [runs] [build/cli/tallybird] [cli|module]
// (the last: only the CLI's figures, or only the module's and the peers').
import { readFileSync, writeFileSync, existsSync, mkdirSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { execFileSync, spawnSync } from 'node:child_process';
import { fileNames } from './generate_season.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
const TODAY = '2026-10-05';
const STATE = {
  v: 2,
  enabled: true,
  config: {
    season: '벤치 시즌',
    unitKrw: 100,
    defaultRatePct: 60,
    defaultTaxMode: 'withholding33',
    agencies: [{ name: '별빛엔터', feePct: 10, taxMode: 'vat10', account: '국민 · 012-345-678901 · 별빛엔터' }],
  },
  rules: { 바다: { agency: '별빛엔터' }, 이영희: { agency: '별빛엔터' } },
};

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (bytes) => Math.round(bytes / 1e6);

// ---- One measurement, in a child process --------------------------------

async function measure(op, dir, runs, wasmDir) {
  const read = (ext) => fileNames().map((n) => ({ name: `${n}.${ext}`, bytes: new Uint8Array(readFileSync(join(dir, `${n}.${ext}`))) }));
  const timed = (fn) => {
    const t0 = performance.now();
    const c0 = process.cpuUsage();
    fn();
    const c = process.cpuUsage(c0);
    return { wall: (performance.now() - t0) / 1000, cpu: (c.user + c.system) / 1e6 };
  };
  const series = (fn) => {
    const cold = timed(fn);
    const wall = [], cpu = [];
    for (let i = 0; i < runs; i++) {
      const t = timed(fn);
      wall.push(t.wall);
      cpu.push(t.cpu);
    }
    return { cold, wall: median(wall), cpu: median(cpu) };
  };

  if (op === 'papaparse') {
    const { default: Papa } = await import('papaparse');
    const texts = read('csv').map((f) => new TextDecoder().decode(f.bytes));
    return series(() => texts.forEach((t) => Papa.parse(t, { skipEmptyLines: true })));
  }
  if (op === 'sheetjs') {
    const { default: XLSX } = await import('xlsx');
    const books = read('xlsx');
    return series(() => books.forEach((f) => {
      const wb = XLSX.read(f.bytes, { type: 'array' });
      XLSX.utils.sheet_to_json(wb.Sheets[wb.SheetNames[0]], { header: 1 });
    }));
  }

  const { default: create } = await import(pathToFileURL(join(wasmDir, 'tallybird.mjs')).href);
  const { wrapCore, packInputs } = await import(pathToFileURL(join(root, 'wasm/api.mjs')).href);
  const mod = await create({ wasmBinary: readFileSync(join(wasmDir, 'tallybird.wasm')) });
  const core = wrapCore(mod);
  const picked = (ext) => {
    const files = read(ext);
    const { input, slices } = packInputs(files.map((f) => f.bytes));
    return { input, files: files.map((f, i) => ({ name: f.name, bytes: slices[i] })) };
  };
  const csv = picked(op === 'readFiles' ? 'xlsx' : 'csv');
  const call = (command, args) => {
    const reply = core.call(command, { files: csv.files, ...args }, csv.input);
    if (!reply.ok) throw new Error(`${command}: ${reply.error}`);
    return reply;
  };
  const settleArgs = { state: STATE, today: TODAY };
  const work = {
    // Each file let go after it is kept, as a page does with its sessions:
    // the memory is then one season's, not the few the module keeps.
    load: () => call('engine.unload', { session: call('engine.load', settleArgs).value.session }),
    settle: () => call('engine.settle', settleArgs),
    settleWhole: () => call('engine.settle', { ...settleArgs, include: ['imported', 'computed'] }),
    export: () => call('outputs.export', settleArgs),
    inspect: () => call('import.inspect', { compact: true }),
    readFiles: () => call('import.readFiles', {}),
    day: () => {
      call('import.inspect', { compact: true });
      call('engine.settle', settleArgs);
      call('outputs.export', settleArgs);
    },
  }[op];
  const figures = series(work);
  figures.wasmMemory = mod.HEAPU8.buffer.byteLength;
  return figures;
}

if (process.argv[2] === '--one') {
  const [, , , op, dir, runs, wasmDir] = process.argv;
  const figures = await measure(op, dir, Number(runs), wasmDir);
  figures.maxRss = process.resourceUsage().maxRSS * 1024;
  process.stdout.write(JSON.stringify(figures));
  process.exit(0);
}

// ---- The run ------------------------------------------------------------

const wasmDir = resolve(process.argv[2] ?? join(root, 'build-wasm/wasm'));
const runs = Number(process.argv[3] ?? 3);
const cliPath = resolve(process.argv[4] ?? join(root, 'build/cli/tallybird'));
const only = process.argv[5];
const seasons = [
  ['bench season (generate_season.mjs)', join(here, 'data')],
  ['export-like season (generate_export_season.mjs)', join(here, 'data-export')],
].filter(([, dir]) => existsSync(join(dir, `${fileNames()[0]}.csv`)));

function child(op, dir) {
  const out = execFileSync(process.execPath, [fileURLToPath(import.meta.url), '--one', op, dir, String(runs), wasmDir], {
    maxBuffer: 1 << 20,
  });
  return JSON.parse(out.toString());
}

// The CLI under /usr/bin/time: CPU seconds, peak resident memory and the bytes printed.
function cli(args, dir) {
  const files = fileNames().map((n) => join(dir, `${n}.csv`));
  const cpu = [], wall = [], rss = [];
  let printed = 0;
  for (let i = 0; i < runs; i++) {
    const r = spawnSync('/usr/bin/time', ['-f', '%U %S %e %M', cliPath, ...args, ...files], {
      maxBuffer: 1 << 30,
      encoding: 'buffer',
    });
    if (r.status !== 0) throw new Error(`tallybird ${args.join(' ')}: ${r.stderr.toString()}`);
    const [user, sys, elapsed, kb] = r.stderr.toString().trim().split('\n').pop().split(' ').map(Number);
    cpu.push(user + sys);
    wall.push(elapsed);
    rss.push(kb * 1024);
    printed = r.stdout.length;
  }
  return { cpu: median(cpu), wall: median(wall), maxRss: Math.max(...rss), printed };
}

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`load average at start: ${load}; runs: ${runs}; CPU and wall seconds are medians\n`);
const row = (what, f) => {
  const memory = [f.wasmMemory !== undefined ? `wasm ${mb(f.wasmMemory)} MB` : '', `peak RSS ${mb(f.maxRss)} MB`]
    .filter(Boolean)
    .join(', ');
  const cold = f.cold ? `  (cold ${f.cold.cpu.toFixed(2)} CPU)` : '';
  const printed = f.printed !== undefined ? `, printed ${(f.printed / 1e6).toFixed(2)} MB` : '';
  console.log(`  ${what.padEnd(44)} ${f.cpu.toFixed(3)} CPU  ${f.wall.toFixed(3)} wall  ${memory}${printed}${cold}`);
};
mkdirSync(join(here, 'data'), { recursive: true });
const statePath = join(here, 'data', 'season-bench-state.json');
writeFileSync(statePath, JSON.stringify(STATE));
for (const [name, dir] of seasons) {
  console.log(name);
  if (only !== 'module' && existsSync(cliPath)) {
    row('CLI settle', cli(['settle', '--today', TODAY, '--state', statePath], dir));
    row('CLI settle --rows', cli(['settle', '--rows', '--today', TODAY, '--state', statePath], dir));
    row('CLI inspect', cli(['inspect'], dir));
    row('CLI inspect --rows', cli(['inspect', '--rows'], dir));
  }
  const ops = [
    ['module engine.load from the CSVs', 'load'],
    ['module engine.settle from the CSVs', 'settle'],
    ['module engine.settle, imported + computed too', 'settleWhole'],
    ['module outputs.export from the CSVs', 'export'],
    ['module import, settle, export in one module', 'day'],
    ['module import.inspect compact, CSVs', 'inspect'],
    ['PapaParse parse of the CSV texts', 'papaparse'],
    ['module import.readFiles, workbooks', 'readFiles'],
    ['SheetJS read + sheet_to_json, workbooks', 'sheetjs'],
  ];
  if (only === 'cli') continue;
  const got = {};
  for (const [what, op] of ops) row(what, (got[op] = child(op, dir)));
  console.log(`  CSV: PapaParse / ours ${(got.papaparse.cpu / got.inspect.cpu).toFixed(1)}× in CPU time; ` +
    `workbooks: SheetJS / ours ${(got.sheetjs.cpu / got.readFiles.cpu).toFixed(1)}×\n`);
}
