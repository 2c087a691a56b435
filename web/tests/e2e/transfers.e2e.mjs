// Paying on the worked season in Chromium, from the keyboard where a person
// would: mark paid, hold, change after marking, the transfer explanation,
// pasting accounts, finalize then edit, and the exported bank workbook read
// back (paid and held recipients left out of the transfer sheet); a season
// renamed after finalizing that stays finalized; a hold stored under another
// season name, pointed out and moved back; the re-transfer workbook of what
// came back, the pay-date card's calendar file and the agency's sheet.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifacts, checkAxe, focusLandsOn, overviewWithFiles, plantMember, root, useHarness } from './harness.mjs';

const h = useHarness();
const fixtures = join(root, 'tests/fixtures');
const MEMBER = 'member-transfers-e2e';
const ANSWERED = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];

const list = (page) => page.locator('.transfer-list');
const line = (page, key) => list(page).locator(`.transfer-line[data-recipient="${key}"]`);

// Every cell of a workbook's first sheet, one a line, read with openpyxl.
function firstSheetText(xlsxPath) {
  const script = [
    'import sys, openpyxl',
    'ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]',
    "print('\\n'.join(str(c.value) for row in ws.iter_rows() for c in row if c.value is not None))",
  ].join('\n');
  return execFileSync('/usr/bin/python3', ['-c', script, xlsxPath], { encoding: 'utf8' });
}

// The names on the bank workbook's first sheet (the transfers to make).
function bankSheetText(zipPath) {
  const dir = mkdtempSync(join(tmpdir(), 'tb-bank-'));
  execFileSync('unzip', ['-q', '-o', zipPath, '-d', dir]);
  const found = execFileSync('find', [dir, '-name', '은행_대량이체.xlsx'], { encoding: 'utf8' }).trim().split('\n')[0];
  return firstSheetText(found);
}

// The worked season in the overview, with more of a stored state when given; the page closes with the test, passed or not.
async function workedSeason(t, stored = {}) {
  const { page, problems } = await h.openPage('/app');
  t.after(() => page.close());
  await page.evaluate(() => localStorage.clear());
  const state = JSON.parse(readFileSync(join(fixtures, 'examples/season_payees.state.json'), 'utf8'));
  await plantMember(page, MEMBER, { ...state, answered: ANSWERED, ...stored });
  await page.reload();
  await overviewWithFiles(page, join(fixtures, 'examples/season_payees.csv'));
  await list(page).getByRole('heading', { name: '이체 목록 9곳' }).waitFor();
  return { page, problems };
}

async function exportedBank(page) {
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: '엑셀 받기' }).click();
  return bankSheetText(await (await download).path());
}

test('marks, holds, the explanation, the account paste, finalizing and the bank workbook', async (t) => {
  const { page, problems } = await workedSeason(t);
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
  await list(page).getByText('예시 시즌 확정했어요. 이제 이체 목록 8곳에 보내고 「이체 완료」를 눌러 주세요.').waitFor();
  await list(page).getByRole('button', { name: '이체 목록으로' }).click();
  await focusLandsOn(page, '이체 목록 9곳');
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

test('a season renamed after finalizing stays finalized, its paid mark with it, after a reload too', async (t) => {
  const { page, problems } = await workedSeason(t);
  await list(page).getByRole('button', { name: '큰별 이체 완료로 표시' }).click();
  await line(page, '큰별').getByText(/^이체 완료 · \d+\/\d+$/).waitFor();
  await list(page).getByRole('button', { name: '이 시즌 확정' }).click();
  const finalHeading = list(page).getByRole('heading', { name: /^시즌 확정 \d+\/\d+ 확정 · 이체 2,430,953원$/ });
  await finalHeading.waitFor();

  // Renamed from the keyboard in the input list, one letter at a time.
  await page.locator('.input-row[data-step="season"] .input-head').click();
  await page.locator('.input-row[data-step="season"]').getByRole('textbox', { name: '시즌 이름' }).focus();
  await page.keyboard.press('End');
  await page.keyboard.type(' 3월');
  const card = list(page).locator('.final-card', { has: page.getByRole('heading', { name: /^시즌 확정/ }) });
  await card.getByText('예시 시즌 3월 확정했어요. 이제 이체 목록 8곳에 보내고 「이체 완료」를 눌러 주세요.').waitFor();
  await line(page, '큰별').getByText(/^이체 완료 · \d+\/\d+$/).waitFor();
  assert.equal(await list(page).getByRole('button', { name: '이 시즌 확정' }).count(), 0);
  assert.equal(await list(page).locator('.elsewhere').count(), 0);
  await card.screenshot({ path: join(artifacts, 'web-final-after-rename.png') });
  await checkAxe(page, 'finalized card after a rename');

  // The next visit, the file dropped again: the same final under the new name, nothing left under the old one.
  await page.reload();
  await overviewWithFiles(page, join(fixtures, 'examples/season_payees.csv'));
  await finalHeading.waitFor();
  await card.getByText('확정한 뒤 바뀐 곳이 없어요. 이체 목록 그대로 보내면 돼요.').waitFor();
  await line(page, '큰별').getByText(/^이체 완료 · \d+\/\d+$/).waitFor();
  const stored = await page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => k.startsWith('tallybird:payout:v1@'));
    const state = JSON.parse(localStorage.getItem(key));
    return { finals: Object.keys(state.finals), paid: Object.keys(state.paid) };
  });
  assert.deepEqual(stored, { finals: ['예시 시즌 3월'], paid: ['예시 시즌 3월'] });
  assert.deepEqual(problems, []);
  await page.close();
});

test('a hold stored under another season name is pointed out, warned about in the export, moved back, then follows a rename', async (t) => {
  // As a rename made before the file was loaded leaves it: nothing could tell it was this settlement.
  const holds = { '예시 시즌 2월': { 나래: { reason: '계좌 확인 중', on: '2025-04-02' } } };
  const { page, problems } = await workedSeason(t, { holds });
  const block = list(page).locator('.elsewhere');
  await block.getByText(/^「예시 시즌 2월」에 보류한 곳 1곳이 이 정산에는 표시돼 있지 않아요/).waitFor();
  await line(page, '나래').getByText(/^「예시 시즌 2월」에 4\/2 보류로 표시돼 있어요 \(계좌 확인 중\)/).waitFor();
  assert.equal(await line(page, '나래').getByText('보류 · 계좌 확인 중').count(), 0);
  await page.locator('[data-slot="checks"]').getByText('다른 기간 보류').waitFor();

  // Exported as it stands: 나래 is in the bank workbook, and the page says why.
  const before = await exportedBank(page);
  assert.match(before, /나래/);
  await page.locator('.export-warnings').getByText('나래: 「예시 시즌 2월」에 4/2 보류(계좌 확인 중)로 표시돼 있는데 은행 대량이체 파일에 들어갔어요').waitFor();
  await checkAxe(page, 'marks under another period');

  // Moved here on request: held again, out of the bank workbook, nothing to warn about.
  await block.getByRole('button', { name: '이 정산으로 옮기기' }).click();
  await line(page, '나래').getByText('보류 · 계좌 확인 중').waitFor();
  assert.equal(await list(page).locator('.elsewhere').count(), 0);
  const after = await exportedBank(page);
  assert.doesNotMatch(after, /나래/);
  assert.equal(await page.locator('.export-warnings').count(), 0);

  // Held on this settlement now: renamed from the input list, the hold goes with the name.
  await page.locator('.input-row[data-step="season"] .input-head').click();
  await page.locator('.input-row[data-step="season"]').getByRole('button', { name: /^「.+」 쓰기$/ }).click();
  await page.locator('.input-row[data-step="season"]').getByText(/^「.+」 쓰기$/).waitFor({ state: 'detached' });
  await line(page, '나래').getByText('보류 · 계좌 확인 중').waitFor();
  assert.equal(await list(page).locator('.elsewhere').count(), 0);
  assert.doesNotMatch(await exportedBank(page), /나래/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a transfer that came back: only that recipient is in the re-transfer workbook', async (t) => {
  const { page, problems } = await workedSeason(t);
  await list(page).getByRole('button', { name: '큰별 이체 완료로 표시' }).click();
  await list(page).getByRole('button', { name: '가람 이체 완료로 표시' }).click();
  await list(page).getByText(/^이체 완료 2\/8곳/).waitFor();
  await line(page, '가람').getByRole('button', { name: '돌아왔어요' }).click();
  await line(page, '가람').getByText(/^돌아옴 · \d+\/\d+$/).waitFor();
  await list(page).getByText(/ · 돌아온 이체 1곳 600,000원/).waitFor();
  await line(page, '가람').getByRole('button', { name: '가람 다시 보낸 것으로 이체 완료 표시' }).waitFor();

  const download = page.waitForEvent('download');
  await list(page).getByRole('button', { name: '돌아온 곳만 재이체 파일 받기' }).click();
  const file = await download;
  assert.match(file.suggestedFilename(), /\.xlsx$/);
  const saved = join(mkdtempSync(join(tmpdir(), 'tb-retransfer-')), file.suggestedFilename());
  await file.saveAs(saved);
  const text = firstSheetText(saved);
  assert.match(text, /가람/);
  assert.match(text, /600000|600,000/);
  for (const other of ['큰별', '나래', '다온', '달엔터']) assert.doesNotMatch(text, new RegExp(other));
  await page.locator('.export-message').getByText('돌아온 1곳만 담은 재이체 파일을 저장했어요').waitFor();
  assert.deepEqual(problems, []);
  await page.close();
});

test('the withholding card, and the pay-date card saving its calendar file', async (t) => {
  const { page, problems } = await workedSeason(t);
  await list(page).locator('.withholding-card').getByRole('heading', { name: /^원천세 신고 \d+곳 원천징수 [\d,]+원$/ }).waitFor();
  const card = list(page).locator('.pay-date-card');
  await card.getByRole('heading', { name: /^정산 예정일/ }).waitFor();
  // The worked season's one date wins over a cycle: cleared first, then every Monday.
  await card.getByRole('radio', { name: '안 정함' }).click();
  await card.getByText('BJ · 엔터에 보내는 날을 정해 두면 2일 전부터 알려 드려요.').waitFor();
  await card.getByRole('radio', { name: '매주' }).click();
  await card.getByRole('button', { name: '월요일' }).click();
  await card.getByRole('heading', { name: /^정산 예정일 매주 월요일 · 다음 \d+월 \d+일 \(월\)$/ }).waitFor();
  await card.getByText('캘린더에는 날짜와 시즌 이름만 들어가요. 금액 · 이름은 넣지 않아요.').waitFor();

  const download = page.waitForEvent('download');
  await card.getByRole('button', { name: '캘린더에 반복 알림 넣기' }).click();
  const file = await download;
  assert.equal(file.suggestedFilename(), '정산주기_매주월요일.ics');
  const ics = readFileSync(await file.path(), 'utf8');
  assert.match(ics, /^BEGIN:VCALENDAR\r\n/);
  assert.match(ics, /\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n/);
  assert.match(ics, /\r\nSUMMARY:매주 월요일 정산 이체\r\n/);
  assert.doesNotMatch(ics, /원|큰별|가람/);
  await card.getByRole('status').getByText('캘린더 파일을 받았어요. 휴대폰에서 열면 캘린더에 추가돼요').waitFor();
  await list(page).screenshot({ path: join(artifacts, 'web-pay-cards.png') });
  await checkAxe(page, 'pay cards');

  // Another day clears the status of the last save.
  await card.getByRole('button', { name: '화요일' }).click();
  await card.getByRole('heading', { name: /매주 화요일/ }).waitFor();
  assert.equal(await card.getByRole('status').count(), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test("the agency's sheet: its members' lines, its statement printed, focus back on its line", async (t) => {
  const { page, problems } = await workedSeason(t);
  await page.evaluate(() => {
    window.print = () => {
      window.__printed = (window.__printed ?? 0) + 1;
    };
  });
  const amount = line(page, '엔터 · 달엔터').getByRole('button', { name: /^달엔터 이체액 [\d,]+원 계산 보기$/ });
  await amount.focus();
  await page.keyboard.press('Enter');
  const sheet = page.getByRole('dialog', { name: '달엔터 이체액 계산' });
  await sheet.getByText('엔터 · 소속 2명').waitFor();
  const steps = sheet.getByRole('list', { name: '달엔터 이체액 계산 순서' });
  await steps.getByText('솔 세전 지급').waitFor();
  await steps.getByText('이슬 세전 지급').waitFor();
  await steps.locator('.explanation-label', { hasText: /^엔터피 / }).waitFor();
  await sheet.screenshot({ path: join(artifacts, 'web-agency-sheet.png') });
  await checkAxe(page, 'agency sheet');

  await sheet.getByRole('button', { name: '정산서 인쇄' }).click();
  await page.waitForFunction(() => window.__printed === 1);
  assert.match(await page.locator('#print-layer .print-view').textContent(), /달엔터 (엔터 )?정산서/);
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await page.locator('#print-layer .print-view').waitFor({ state: 'detached' });

  await page.keyboard.press('Escape');
  await sheet.waitFor({ state: 'detached' });
  await focusLandsOn(page, await amount.textContent());
  assert.deepEqual(problems, []);
  await page.close();
});
