// Printing on the worked season in Chromium: each target's print view saved
// with page.pdf(), its sheet count, the watermark on every sheet (read back
// with pdftotext), and the view gone once the print dialog closes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, overviewWithFiles, plantMember, root, useHarness } from './harness.mjs';

const h = useHarness();
const fixtures = join(root, 'tests/fixtures');
const MEMBER = 'member-print-e2e';
const ANSWERED = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];

async function overview() {
  const { page, problems } = await h.openPage('/app');
  // The print dialog is answered by the test: the call is counted and the view stays until "afterprint".
  await page.addInitScript(() => {
    window.print = () => {
      window.__printed = (window.__printed ?? 0) + 1;
    };
  });
  await page.evaluate(() => localStorage.clear());
  const state = JSON.parse(readFileSync(join(fixtures, 'examples/season_payees.state.json'), 'utf8'));
  await plantMember(page, MEMBER, { ...state, answered: ANSWERED });
  await page.evaluate((key) => localStorage.setItem(key, JSON.stringify({ watermark: 'copy' })), `tallybird:doc-settings@${MEMBER}`);
  await page.reload();
  await overviewWithFiles(page, join(fixtures, 'examples/season_payees.csv'));
  return { page, problems };
}

/** Waits for the print request, saves the print as PDF and gives each sheet's text. */
async function printed(page, times, file) {
  await page.waitForFunction((n) => window.__printed === n, times);
  const path = join(artifacts, file);
  await page.pdf({ path, preferCSSPageSize: true });
  // Raw order: the watermark is one run of text on each sheet it is drawn on.
  const sheets = execFileSync('pdftotext', ['-raw', path, '-'], { encoding: 'utf8' }).split('\f');
  if (sheets[sheets.length - 1].trim() === '') sheets.pop();
  // The dialog closes: the print view goes.
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await page.locator('#print-layer .print-view').waitFor({ state: 'detached' });
  return sheets;
}

test('each print target: its sheets, the watermark on every one, the view gone after printing', async () => {
  const { page, problems } = await overview();

  await page.getByRole('button', { name: '집계 인쇄 · PDF' }).click();
  const summary = await printed(page, 1, 'web-print-all.pdf');
  assert.equal(summary.length, 1);
  assert.match(summary[0], /예시 시즌 정산 집계/);
  assert.match(summary[0], /회사 이익/);

  await page.getByRole('button', { name: '명세서 모두 인쇄 (12곳)' }).click();
  const statements = await printed(page, 2, 'web-print-statements.pdf');
  // The contents, eleven streamers with money and one agency: one sheet each.
  assert.equal(statements.length, 13);
  assert.match(statements[0], /차례 · 12곳/);
  assert.match(statements[0], /합계 \(이체할 돈\) 2,430,953원/);
  assert.match(statements[12], /달엔터 정산서/);

  await page.locator('button.bj-name[data-bj="가람"]').click();
  await page.getByRole('dialog').getByRole('button', { name: '이 지급 명세 인쇄 · PDF' }).click();
  const one = await printed(page, 3, 'web-print-bj.pdf');
  assert.equal(one.length, 1);
  assert.match(one[0], /가람 지급 명세서/);
  assert.match(one[0], /정산-\d{4}-0002/);

  for (const [what, sheets] of [['all', summary], ['statements', statements], ['bj', one]])
    sheets.forEach((text, i) => assert.ok(text.split('\n').includes('사본'), `${what}: sheet ${i + 1} has the watermark`));
  // Printing left the app as it was: nothing is said in the message line.
  assert.equal(await page.locator('.export-message').count(), 0);
  assert.deepEqual(problems, []);
});

test('document settings: refusals as worded, a wide seal stored trimmed at 400 px, then on the printed statement', async () => {
  const { page, problems } = await overview();
  const key = `tallybird:doc-settings@${MEMBER}`;
  const stored = () => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '{}'), key);
  await page.getByRole('button', { name: '문서 설정' }).click();
  const sheet = page.getByRole('dialog', { name: '문서 설정' });
  const status = sheet.getByRole('status');
  const upload = sheet.locator('input[type=file]');

  await sheet.getByRole('switch', { name: '정산서에 서명 넣기' }).click();
  await status.filter({ hasText: '먼저 서명하거나 직인 그림을 올려 주세요.' }).waitFor();
  assert.equal(await sheet.getByRole('switch', { name: '정산서에 서명 넣기' }).isChecked(), false);

  await upload.setInputFiles({ name: '직인.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a') });
  await status.filter({ hasText: 'PNG · JPG 그림만 올릴 수 있어요.' }).waitFor();
  await upload.setInputFiles({ name: '직인.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
  await status.filter({ hasText: '그림을 열지 못했어요. 다른 파일을 골라 주세요.' }).waitFor();
  assert.equal((await stored()).signature ?? null, null);

  // A 3000 × 1000 seal with ink only in its middle third.
  const seal = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 3000;
    c.height = 1000;
    const g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, 3000, 1000);
    g.fillStyle = '#c00';
    g.fillRect(1000, 400, 1000, 200);
    return c.toDataURL('image/png').split(',')[1];
  });
  await upload.setInputFiles({ name: '직인.png', mimeType: 'image/png', buffer: Buffer.from(seal, 'base64') });
  await sheet.getByRole('img', { name: '저장한 회사 서명' }).waitFor();
  const settings = await stored();
  assert.equal(settings.useSignature, true);
  const size = await page.evaluate(
    (src) => new Promise((done) => {
      const img = new Image();
      img.onload = () => done([img.naturalWidth, img.naturalHeight]);
      img.src = src;
    }),
    settings.signature,
  );
  // The 1000 × 200 ink (at the 1600 px working size) with 4 px each side, scaled to 400 px wide.
  assert.equal(size[0], 400);
  assert.ok(size[1] > 80 && size[1] < 90, `height ${size[1]}`);

  await sheet.getByText('대외비', { exact: true }).click();
  assert.equal((await stored()).watermark, 'confidential');
  await sheet.getByRole('button', { name: '완료' }).click();

  await page.locator('button.bj-name[data-bj="가람"]').click();
  await page.getByRole('dialog').getByRole('button', { name: '이 지급 명세 인쇄 · PDF' }).click();
  await page.waitForFunction(() => window.__printed === 1);
  assert.equal(await page.locator('#print-layer .print-signature img[alt="회사 서명"]').count(), 1);
  const sheets = await printed(page, 1, 'web-print-signed.pdf');
  assert.ok(sheets[0].split('\n').includes('대외비'));
  assert.deepEqual(problems, []);
});
