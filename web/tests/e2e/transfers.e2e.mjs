// Paying on the worked season in Chromium, from the keyboard where a person
// would: mark paid, hold, change after marking, the transfer explanation,
// pasting accounts, finalize then edit, and the exported bank workbook read
// back (paid and held recipients left out of the transfer sheet).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifacts, checkAxe, overviewWithFiles, plantMember, root, useHarness } from './harness.mjs';

const h = useHarness();
const fixtures = join(root, 'tests/fixtures');
const MEMBER = 'member-transfers-e2e';
const ANSWERED = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];

const list = (page) => page.locator('.transfer-list');
const line = (page, key) => list(page).locator(`.transfer-line[data-recipient="${key}"]`);

// The names on the bank workbook's first sheet (the transfers to make).
function bankSheetText(zipPath) {
  const dir = mkdtempSync(join(tmpdir(), 'tb-bank-'));
  execFileSync('unzip', ['-q', '-o', zipPath, '-d', dir]);
  const script = [
    'import glob, sys, openpyxl',
    "path = [p for p in glob.glob(sys.argv[1] + '/**/*.xlsx', recursive=True) if p.endswith('은행_대량이체.xlsx')][0]",
    'ws = openpyxl.load_workbook(path).worksheets[0]',
    "print('\\n'.join(str(c.value) for row in ws.iter_rows() for c in row if c.value is not None))",
  ].join('\n');
  return execFileSync('/usr/bin/python3', ['-c', script, dir], { encoding: 'utf8' });
}

test('marks, holds, the explanation, the account paste, finalizing and the bank workbook', async () => {
  const { page, problems } = await h.openPage('/app');
  await page.evaluate(() => localStorage.clear());
  const state = JSON.parse(readFileSync(join(fixtures, 'examples/season_payees.state.json'), 'utf8'));
  await plantMember(page, MEMBER, { ...state, answered: ANSWERED });
  await page.reload();
  await overviewWithFiles(page, join(fixtures, 'examples/season_payees.csv'));
  await list(page).getByRole('heading', { name: '이체 목록 9곳' }).waitFor();
  assert.equal(await list(page).locator('.transfer-total').textContent(), '합계 2,430,953원');

  // Paid from the keyboard: the mark shows with today's date and the progress counts it.
  await list(page).getByRole('button', { name: '큰별 이체 완료로 표시' }).focus();
  await page.keyboard.press('Enter');
  await line(page, '큰별').getByText(/^이체 완료 · \d+\/\d+$/).waitFor();
  await list(page).getByText(/^이체 완료 1\/8곳 · 남은 이체/).waitFor();
  await list(page).getByRole('button', { name: '가람 이체 완료로 표시' }).click();
  await list(page).getByText(/^이체 완료 2\/8곳/).waitFor();

  // A hold with its reason: the badge, the hold line, and no paid toggle while held.
  await line(page, '나래').getByRole('button', { name: '보류', exact: true }).click();
  await line(page, '나래').getByRole('combobox', { name: '보류 이유' }).selectOption('예금주 다름');
  await line(page, '나래').getByRole('button', { name: '보류하기' }).click();
  await line(page, '나래').getByText('보류 · 예금주 다름').waitFor();
  await list(page).getByText('지급 보류 1곳 · 333,300원 (은행 대량이체 파일에서 뺐어요)').waitFor();
  assert.equal(await line(page, '나래').getByRole('button', { name: /이체 완료/ }).count(), 0);

  // A change after marking: 가람 on 50% reads "금액 바뀜" and offers to mark the new amount.
  await page.locator('button.bj-name[data-bj="가람"]').click();
  const rate = page.getByRole('dialog').getByRole('textbox', { name: '가람 지급률 (%)' });
  await rate.focus();
  await page.keyboard.type('50');
  await page.waitForFunction(() => document.querySelector('.sheet-amount')?.textContent === '500,000원');
  await page.keyboard.press('Escape');
  await line(page, '가람').getByText('금액 바뀜 · 표시 때 600,000원').waitFor();
  await line(page, '가람').getByRole('button', { name: '가람 지금 금액으로 이체 완료 다시 표시' }).waitFor();

  // The explanation of one transfer: signed lines, the last one the transfer itself.
  await list(page).getByRole('button', { name: '다온 이체액 322,353원 계산 보기' }).click();
  const sheet = page.getByRole('dialog', { name: '다온 이체액 계산' });
  const steps = sheet.getByRole('list', { name: '다온 이체액 계산 순서' });
  await steps.waitFor();
  assert.equal(await steps.locator('li').last().locator('.explanation-value').textContent(), '322,353원');
  await sheet.getByText('이 기기에서 계산한 값이에요. 위 줄을 차례로 더하고 빼면 이체액이 돼요.').waitFor();
  await checkAxe(page, 'transfer explanation');
  await page.keyboard.press('Escape');
  await sheet.waitFor({ state: 'detached' });

  // Accounts pasted from a spreadsheet: a changed one applied, an unknown name left out.
  await list(page).getByRole('button', { name: '엑셀에서 계좌 한 번에 넣기' }).click();
  const paste = page.getByRole('dialog', { name: '계좌 한 번에 넣기' });
  await paste.getByRole('textbox', { name: '붙여 넣을 계좌 목록' }).fill('이름\t은행\t계좌번호\t예금주\n다온\t국민\t123-456-789012\t다온\n없는이\t국민\t111-222-333333\t없는이\n');
  await paste.getByText('바꾸기 1 · 이름 없음 1', { exact: true }).waitFor();
  await paste.getByRole('button', { name: '1곳 넣기' }).click();
  await paste.getByText('1곳에 넣었어요. 이체 목록에서 확인해 주세요.').waitFor();
  await page.keyboard.press('Escape');
  await line(page, "다온").getByText(/국민 · 123-456-789012 · 다온/).waitFor();

  // Finalized, then edited: the card says what moved since.
  await list(page).getByRole('button', { name: '이 시즌 확정' }).click();
  await list(page).getByText(/확정 · 이체/).waitFor();
  await list(page).getByText('확정한 뒤 바뀐 곳이 없어요. 이체 목록 그대로 보내면 돼요.').waitFor();
  await page.screenshot({ path: join(artifacts, 'web-transfers.png'), fullPage: true });
  await checkAxe(page, 'transfer list');
  await page.locator('button.bj-name[data-bj="다온"]').click();
  await page.getByRole('dialog').getByRole('textbox', { name: '다온 지급률 (%)' }).fill('40');
  await page.keyboard.press('Escape');
  await list(page).getByText(/^확정한 뒤 이체액이 바뀐 곳이 1곳 있어요/).waitFor();

  // The bank workbook leaves out who is marked paid (큰별) and who is held (나래).
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: '엑셀 받기' }).click();
  const zip = await (await download).path();
  const bank = bankSheetText(zip);
  assert.match(bank, /다온/);
  assert.doesNotMatch(bank, /큰별/);
  assert.doesNotMatch(bank, /나래/);
  assert.deepEqual(problems, []);
  await page.close();
});
