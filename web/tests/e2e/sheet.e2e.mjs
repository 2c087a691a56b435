// The streamer's detail sheet end to end on the worked season: the hero line
// of each tax mode and sign, the calculation lines, previous/next through the
// rows, the round table of a two-round season, focus back on the opening
// button after closing, keyboard only, and axe-core on the open sheet.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, checkAxe, focusLandsOn, overviewWithFiles, plantMember, root, useHarness } from './harness.mjs';

const h = useHarness();
const fixtures = join(root, 'tests/fixtures');
const MEMBER = 'member-sheet-e2e';
// Every setting question answered, so the file leads straight to the overview.
const ANSWERED = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];


/** Signs in a member holding `state`, loads `files` under PandaTV and waits for the overview. */
async function overviewOf(state, files) {
  const { page, problems } = await h.openPage('/app');
  await page.evaluate(() => localStorage.clear());
  await plantMember(page, MEMBER, { ...state, answered: ANSWERED });
  await page.reload();
  await overviewWithFiles(page, files);
  return { page, problems };
}

// The BJ's name button in the overview's table or list.
const opener = (page, name) => page.locator(`button.bj-name[data-bj="${name}"]`);
const sheet = (page) => page.getByRole('dialog');

/** Opens a streamer's sheet from the keyboard and waits for its figures. */
async function openByKeyboard(page, name) {
  await opener(page, name).focus();
  await page.keyboard.press('Enter');
  await sheet(page).locator('.sheet-amount').waitFor();
  await focusLandsOn(page, name);
}

async function lineValue(page, label) {
  const line = sheet(page).locator('.sheet-line').filter({ has: page.locator('dt', { hasText: label }) }).first();
  return line.locator('dd').textContent();
}

test('the worked season: hero line by tax mode and sign, calculation lines, previous and next, focus back', async () => {
  const state = JSON.parse(readFileSync(join(fixtures, 'examples/season_payees.state.json'), 'utf8'));
  const { page, problems } = await overviewOf(state, join(fixtures, 'examples/season_payees.csv'));

  const heroes = [
    ['가람', '600,000원', '세금 없이 세전 금액 그대로 보내요'],
    ['다온', '322,353원', '세전 333,333원에서 원천징수 10,980원을 뺐어요'],
    ['라온', '155,000원', '세전 150,000원에 부가세 5,000원을 더했어요'],
    ['마루', '−30,000원', '공제가 더 커서 30,000원을 돌려받아야 해요'],
    ['솔', '50,000원', '달엔터로 모아 보내요 · 세금 없음'],
  ];
  for (const [name, amount, line] of heroes) {
    await openByKeyboard(page, name);
    assert.equal(await sheet(page).locator('.sheet-amount').textContent(), amount, name);
    assert.equal(await sheet(page).locator('.sheet-lead').textContent(), line, name);
    if (name === '다온') {
      assert.equal(await lineValue(page, '소득세 3%'), '−9,990원');
      assert.equal(await lineValue(page, '지방소득세 0.3%'), '−990원');
      assert.equal(await lineValue(page, '실이체액'), '322,353원');
      await page.screenshot({ path: join(artifacts, 'web-sheet-withholding.png'), fullPage: true });
      await checkAxe(page, 'streamer sheet');
    }
    if (name === '마루') assert.match(await sheet(page).locator('.sheet-amount').getAttribute('class'), /negative/);
    // Escape closes; focus is back on the button that opened the sheet.
    await page.keyboard.press('Escape');
    await sheet(page).waitFor({ state: 'detached' });
    await focusLandsOn(page, name);
  }

  // The first row has no previous; "다음 BJ" walks the rows in the table's order.
  const names = await page.locator('button.bj-name').evaluateAll((buttons) => buttons.map((b) => b.dataset.bj));
  assert.equal(names.length, 11);
  // Largest total first: 큰별's 17,000 hearts, then 가람's 10,000.
  assert.deepEqual(names.slice(0, 2), ['큰별', '가람']);
  await openByKeyboard(page, names[0]);
  assert.equal(await sheet(page).getByRole('button', { name: '이전 BJ' }).isDisabled(), true);
  assert.match(await sheet(page).locator('.streamer-sheet-foot').textContent(), /1 \/ 11/);
  await sheet(page).getByRole('button', { name: '다음 BJ' }).focus();
  await page.keyboard.press('Enter');
  await sheet(page).getByRole('heading', { name: names[1], exact: true }).waitFor();
  await sheet(page).getByText(/2 \/ 11/).waitFor();
  // The amount counts over from the last streamer's and settles on the core's text.
  await page.waitForFunction(() => document.querySelector('.sheet-amount')?.textContent === '600,000원');
  // Closing after moving returns focus to the button of the streamer shown last.
  await page.keyboard.press('Escape');
  await sheet(page).waitFor({ state: 'detached' });
  await focusLandsOn(page, names[1]);

  // The last row ends with "완료", which closes.
  const last = names.at(-1);
  await openByKeyboard(page, last);
  // Tab stays inside the sheet: from the title it reaches the footer without leaving the dialog.
  for (let i = 0; i < 120 && !(await page.evaluate(() => document.activeElement?.textContent === '완료')); i++) {
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]')), 'focus left the sheet');
  }
  await page.keyboard.press('Enter');
  await sheet(page).waitFor({ state: 'detached' });
  await focusLandsOn(page, last);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the sheet\'s own rate field changes the amount it shows, and the season default puts it back', async () => {
  const state = JSON.parse(readFileSync(join(fixtures, 'examples/season_payees.state.json'), 'utf8'));
  const { page, problems } = await overviewOf(state, join(fixtures, 'examples/season_payees.csv'));
  await openByKeyboard(page, '가람');
  const rate = sheet(page).getByRole('textbox', { name: '가람 지급률 (%)' });
  await rate.focus();
  await page.keyboard.type('50');
  await page.waitForFunction(() => document.querySelector('.sheet-amount')?.textContent === '500,000원');
  assert.equal(await lineValue(page, '실이체액'), '500,000원');
  await sheet(page).getByText('이 BJ만 따로 정한 지급률이에요').waitFor();
  // The streamer's own page is saved from the session as edited: 50% shows in it.
  const download = page.waitForEvent('download');
  await sheet(page).getByRole('button', { name: 'BJ에게 보낼 정산서 저장 (엔터피 · 회사 몫 없이)' }).click();
  const saved = await download;
  assert.equal(saved.suggestedFilename(), '가람_BJ정산서.html');
  const html = readFileSync(await saved.path(), 'utf8');
  assert.match(html, /500,000/);
  await sheet(page).getByText('BJ용 정산서를 저장했어요. 엔터피 · 회사 몫 · 다른 BJ 는 들어 있지 않아요').waitFor();
  await page.screenshot({ path: join(artifacts, 'web-sheet-settings.png'), fullPage: true });
  await checkAxe(page, 'streamer sheet settings');
  await sheet(page).getByRole('button', { name: '지급률 · 세금을 시즌 기본으로' }).focus();
  await page.keyboard.press('Enter');
  // Back on the season's 50% with its withholding.
  await sheet(page).getByText('세전 500,000원에서 원천징수 16,500원을 뺐어요').waitFor();
  await page.waitForFunction(() => document.querySelector('.sheet-amount')?.textContent === '483,500원');
  await page.keyboard.press('Escape');
  await focusLandsOn(page, '가람');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a two-round season shows the round table with its withholding column', async () => {
  const state = {
    v: 2,
    enabled: true,
    config: { season: '봄시즌', platform: 'panda', unitKrw: 100, defaultRatePct: 60, defaultTaxMode: 'withholding33', companyNetPct: 70 },
    rules: {},
  };
  const files = [join(fixtures, 'import/3회차 후원내역.csv'), join(fixtures, 'import/4회차 후원내역.csv')];
  const { page, problems } = await overviewOf(state, files);
  await openByKeyboard(page, '홍길동');
  const table = sheet(page).locator('.sheet-rounds');
  assert.deepEqual(await table.locator('thead th').allTextContents(), ['회차', '매출', '정산분', '원천징수']);
  assert.equal(await table.locator('tbody tr').count(), 2);
  assert.equal(await table.locator('tfoot th').textContent(), '합계');
  await page.screenshot({ path: join(artifacts, 'web-sheet-rounds.png'), fullPage: true });
  await checkAxe(page, 'streamer sheet with rounds');
  await page.keyboard.press('Escape');
  await focusLandsOn(page, '홍길동');
  assert.deepEqual(problems, []);
  await page.close();
});
