// The settle screen's responsiveness in Chromium against `tallybird serve`:
// the longest main-thread task (Long Tasks API) while the bench season's 8
// round files are imported and while its ZIP is made, and what the page's own
// (main-thread) instance of the module costs to start; then a BJ's rate typed
// into the overview's table 20 times, from the input to the row's new amount.
// Then the per-keystroke recompute alone: one rule edit through session.edit
// on the kept season, in the module under Node (the code the worker runs),
// median of 60.
//   [TB_CPU_SLOWDOWN=4] node bench/settle_responsiveness.mjs [csv|xlsx]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { createRequire } from 'node:module';
import { fileNames } from './generate_season.mjs';
import { wrapCore, packInputs } from '../wasm/api.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
const kind = process.argv[2] ?? 'csv';
const files = fileNames().map((n) => join(here, 'data', `${n}.${kind}`));
const { chromium } = createRequire(join(root, 'web/package.json'))('playwright-core');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function serve() {
  return new Promise((ok, fail) => {
    const p = spawn(process.env.TB_CLI ?? join(root, 'build/cli/tallybird'), ['serve', '--port', '0', '--root', join(root, 'web/dist')]);
    let out = '';
    p.stdout.on('data', (c) => {
      out += c;
      const m = /http:\/\/[\d.]+:\d+/.exec(out);
      if (m) ok({ url: m[0], p });
    });
    p.on('exit', (code) => fail(new Error(`serve ended (${code})`)));
  });
}

async function inBrowser() {
  const { url, p } = await serve();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  // Wide enough for the BJ table, whose rate fields the edit figure types into.
  const page = await browser.newPage({ acceptDownloads: true, viewport: { width: 1600, height: 1000 } });
  page.setDefaultTimeout(600_000);
  // TB_CPU_SLOWDOWN=4 runs the page as on a CPU four times slower (Chromium's
  // throttling), for a figure that a fast machine does not hide.
  const slowdown = Number(process.env.TB_CPU_SLOWDOWN ?? 1);
  if (slowdown > 1) await (await page.context().newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await page.addInitScript(() => {
    window.__longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(url + '/app');
  // A platform's choice button is named by its label followed by its summary.
  await page.getByRole('button', { name: /^팬더티비/ }).first().click();
  const mainCore = await page.evaluate(() => performance.getEntriesByName('tb:main-core')[0]?.duration ?? null);
  await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
  await page.evaluate(() => (window.__longest = 0));
  const chooser = page.waitForEvent('filechooser');
  const t0 = Date.now();
  await page.getByRole('button', { name: '파일 선택' }).click();
  await (await chooser).setFiles(files);
  await page.locator('.file-chip .file-meta').waitFor();
  const importMs = Date.now() - t0;
  const importLongest = await page.evaluate(() => window.__longest);
  await page.locator('.flow-top button.link').click();
  await page.evaluate(() => (window.__longest = 0));
  const download = page.waitForEvent('download');
  const t1 = Date.now();
  await page.getByRole('button', { name: '엑셀 받기' }).click();
  await download;
  await page.locator('.export-message').waitFor();
  const exportMs = Date.now() - t1;
  const exportLongest = await page.evaluate(() => window.__longest);
  const message = await page.locator('.export-message').textContent();
  const edits = await editsInPage(page);
  await browser.close();
  p.kill();
  return { mainCore, importMs, importLongest, exportMs, exportLongest, message, edits };
}

// A BJ's own rate typed into the overview's table, 20 times: from the input
// event to the row's transfer amount showing the new figure (worker round trips
// for the edit and the overview, and the redraw), and the longest task meanwhile.
async function editsInPage(page) {
  await page.locator('.bj-table input').first().waitFor();
  await page.evaluate(() => (window.__longest = 0));
  const times = [];
  for (let i = 0; i < 20; i++) {
    times.push(
      await page.evaluate(
        (rate) =>
          new Promise((resolve, reject) => {
            const field = document.querySelector('.bj-table input');
            const row = field.closest('tr');
            const before = row.querySelector('td:last-child strong').textContent;
            const started = performance.now();
            const seen = new MutationObserver(() => {
              if (row.querySelector('td:last-child strong').textContent === before) return;
              seen.disconnect();
              resolve(performance.now() - started);
            });
            seen.observe(row, { subtree: true, childList: true, characterData: true });
            setTimeout(() => reject(new Error('the row did not change')), 30_000);
            field.value = String(rate);
            field.dispatchEvent(new Event('input', { bubbles: true }));
          }),
        41 + i,
      ),
    );
    await page.waitForTimeout(50);
  }
  return { median: median(times), max: Math.max(...times), longestTask: await page.evaluate(() => window.__longest) };
}

async function keystrokes() {
  const wasmDir = join(root, 'build-wasm/wasm');
  const { default: create } = await import(join(wasmDir, 'tallybird.mjs'));
  const core = wrapCore(await create({ wasmBinary: readFileSync(join(wasmDir, 'tallybird.wasm')) }));
  const { input, slices } = packInputs(files.map((f) => new Uint8Array(readFileSync(f))));
  const state = { enabled: true, config: { platform: 'panda', unitKrw: 100, defaultRatePct: 60 }, rules: {}, answered: [], aliases: {} };
  const opened = core.call('session.open', { files: files.map((f, i) => ({ name: f.split('/').pop(), bytes: slices[i] })), state, choices: {} }, input);
  if (!opened.ok) throw new Error(opened.error);
  const session = opened.value.session;
  const name = opened.value.computed.result.groups[0].name;
  const times = [];
  for (let i = 0; i < 60; i++) {
    const t = performance.now();
    const r = core.call('session.edit', { session, edit: { op: 'setRule', name, patch: { ratePct: 40 + (i % 30) } } });
    times.push(performance.now() - t);
    if (!r.ok) throw new Error(r.error);
  }
  return { median: median(times), max: Math.max(...times) };
}

const page = await inBrowser();
const keys = await keystrokes();
console.log(JSON.stringify({ kind, files: files.length, cpuSlowdown: Number(process.env.TB_CPU_SLOWDOWN ?? 1), ...page, keystroke: keys }, null, 1));
