// The results overview end to end on the worked season: the hero's figures,
// the checks list and where its buttons go, the baseline card after a rate
// edit, the view unit kept across a reload, the summary on the clipboard, focus
// kept clear of the sticky export bar;
// then a two-round season of 15 BJs for the chips and the search; axe-core
// on what is met.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifacts, checkAxe, cli, focusLandsOn, pickFiles, plantMember, root, toFileQuestion, useHarness } from './harness.mjs';

const h = useHarness({ permissions: ['clipboard-read', 'clipboard-write'] });
const examples = join(root, 'tests/fixtures/examples');
const season = join(examples, 'season_payees.csv');
const MEMBER = 'member-overview';
const HEADER = '후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n';
const STEPS = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];

/** The worked season's state, every step answered, without a pay date (its reminder depends on today). */
function workedState() {
  const state = JSON.parse(readFileSync(join(examples, 'season_payees.state.json'), 'utf8'));
  delete state.config.payDate;
  state.answered = STEPS;
  return state;
}

/** Signs a member in with the state, loads the files and opens the overview. */
async function overviewOf(page, state, files) {
  await plantMember(page, MEMBER, state);
  await page.reload();
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, files);
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  await page.locator('.flow-top').getByRole('button', { name: '한눈에 보기' }).click();
  await page.getByRole('heading', { name: '입력' }).waitFor();
}

function settledProfit(state) {
  const path = join(mkdtempSync(join(tmpdir(), 'tb-overview-')), 'state.json');
  writeFileSync(path, JSON.stringify(state));
  const settled = JSON.parse(execFileSync(cli, ['settle', '--state', path, '--today', '2025-04-01', season], { encoding: 'utf8' }));
  return settled.payout.summary;
}

const won = (n) => `${n < 0 ? '\u2212' : ''}${Math.abs(n).toLocaleString('en-US')}원`;
const signed = (n) => (n > 0 ? `+${won(n)}` : n === 0 ? '변동 없음' : won(n));

test('worked season: hero, checks and their targets, baseline after a rate edit, view unit, summary', async () => {
  const { page, problems } = await h.openPage('/app');
  await overviewOf(page, workedState(), season);
  const hero = page.locator('.hero-card');
  await hero.getByRole('heading', { name: '예시 시즌 회사 이익' }).waitFor();
  assert.equal(await hero.locator('.big').textContent(), '1,035,067원');
  assert.equal(await hero.locator('.beside').textContent(), '이익률 29.57%');
  // The platform's mark stands in front of its summary in the input list (decorative; the name follows).
  const platformSummary = page.locator('[data-step=platform] .input-summary');
  assert.equal(await platformSummary.locator('.platform-mark[aria-hidden=true]').textContent(), 'P');
  assert.equal(await platformSummary.textContent(), 'P팬더티비');
  const figures = await hero.locator('.hero-figure').evaluateAll((els) => els.map((e) => [e.querySelector('dt').textContent, e.querySelector('.figure-value').textContent]));
  assert.deepEqual(figures, [
    ['매출 (총 후원)', '5,000,000원'],
    ['회사 수령액', '3,500,000원'],
    ['BJ · 엔터 지급 (세전)', '2,464,933원'],
    ['운영 지출', '0원'],
  ]);
  assert.equal(await hero.getByRole('img').getAttribute('aria-label'), '회사 수령액 3,500,000원 가운데 지급 70.43%, 운영 지출 0%, 회사 이익 29.57%');
  await hero.getByText('부가세 10,000원은 이체에만 더하고 이익에는 넣지 않았어요').waitFor();

  // The file's name gives another season: last season's lines are pending until kept.
  const checks = page.locator('.checks-card');
  const carry = checks.locator('.check-entry').first();
  assert.equal(await carry.locator('.check-type').textContent(), '지난 시즌 값');
  assert.match(await carry.locator('.check-text').textContent(), /^「예시 시즌」의 지원금 · 공제 · 지출 \d+줄이 그대로 들어가 있어요\. 새 시즌이면 비워 주세요\.$/);
  await carry.getByRole('button', { name: '같은 시즌' }).click();
  await checks.getByRole('heading', { name: '확인이 필요해요 3건' }).waitFor();
  const entries = await checks.locator('.check-entry').evaluateAll((els) => els.map((e) => [e.querySelector('.check-type').textContent, e.querySelector('strong')?.textContent ?? '']));
  assert.deepEqual(entries, [
    ['지급 음수', '마루'],
    ['엔터 미등록', '바람'],
    ['세금 확인', '가람, 나래'],
  ]);
  await page.screenshot({ path: join(artifacts, 'web-overview-worked.png'), fullPage: true });
  await checkAxe(page, 'overview of the worked season');

  // "고치기" opens the step it names in the input list and focuses it.
  for (const [i, step] of [
    [1, 'agency'],
    [2, 'tax'],
  ]) {
    await checks.locator('.check-entry').nth(i).getByRole('button', { name: '고치기' }).click();
    await page.waitForFunction((s) => document.activeElement?.closest(`[data-step="${s}"]`) !== null, step);
    assert.equal(await page.locator(`[data-step="${step}"] .input-head`).getAttribute('aria-expanded'), 'true');
  }
  // The export bar's button counts the list's entries and focuses its heading.
  await page.getByRole('button', { name: '확인 필요 3건' }).click();
  await focusLandsOn(page, '확인이 필요해요 3건');

  // Baseline now, then a default rate of 60%: the deltas are the engine's.
  const baseline = page.locator('.baseline-card');
  await baseline.getByText('기준을 잡아 두면 조건을 바꿀 때 이익 · 이체 차액을 보여 드려요').waitFor();
  await baseline.getByRole('button', { name: '지금 조건을 기준으로' }).click();
  const now = new Date();
  const when = `기준 조건(${now.getMonth() + 1}월 ${now.getDate()}일)`;
  await baseline.getByText(`${when}과 같은 조건이에요`).waitFor();
  const before = settledProfit(workedState());
  const after = settledProfit({ ...workedState(), config: { ...workedState().config, defaultRatePct: 60 } });
  await page.locator('[data-step="rate"] .input-head').click();
  await page.locator('[data-step="rate"]').getByRole('button', { name: '60%', exact: true }).click();
  const profitDelta = after.profitKrw - before.profitKrw;
  const transferDelta = after.netTransferTotal - before.netTransferTotal;
  assert.ok(profitDelta < 0 && transferDelta > 0);
  await baseline
    .getByText(`${when}과 다르게 계산 중이에요. 차이는 기준 조건 대비예요 · 회사 이익 ${signed(profitDelta)} · 이체 합계 ${signed(transferDelta)}`)
    .waitFor();
  assert.equal(await hero.locator('.delta').textContent(), `기준 대비 ${signed(profitDelta)}`);
  await checkAxe(page, 'overview after a rate edit');

  // The view unit: percent of the company receipt, kept for the next visit.
  await hero.getByText('이익률로 보기').click();
  await hero.locator('.beside').getByText(/^회사 수령액 대비 · 이익 /).waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('tallybird:overview-view')), 'pct');
  assert.equal((await hero.locator('.hero-figure .figure-value').first().textContent()), '100%');

  // The summary as the core wrote it.
  await page.getByRole('button', { name: '요약 복사' }).click();
  await page.getByText('요약을 복사했어요. 카톡 · 메모에 붙여 넣으면 돼요').waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^예시 시즌 정산 요약\n매출 5,000,000원 · 회사 수령 3,500,000원 · BJ 지급\(세전\) /);
  // Every recipient, 마루 who owes money back included.
  assert.match(copied, /\n\[이체 10곳 · 2,665,353원\]\n/);
  assert.match(copied, /\n- 달엔터 [\d,]+원 \(엔터 · 솔, 이슬\)/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the pay date reminder in the checks list leads to the season finalize card', async () => {
  const { page, problems } = await h.openPage('/app');
  const now = new Date();
  const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  await overviewOf(page, { ...workedState(), config: { ...workedState().config, payDate: today } }, season);
  const reminder = page.locator('.check-entry').filter({ has: page.locator('.check-type', { hasText: '정산 예정일' }) });
  await reminder.getByRole('button', { name: '확정하러 가기' }).click();
  await page.waitForFunction(() => document.activeElement?.closest('section')?.querySelector('#final-title') != null);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), '이 시즌 확정');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the keyboard never leaves focus behind the export bar stuck to the bottom of the window', async () => {
  const { page, problems } = await h.openPage('/app');
  await overviewOf(page, workedState(), season);
  await page.evaluate(() => document.activeElement?.blur());
  const hidden = [];
  // Through the whole page, forwards and back: every stop outside the bar must be clear of it.
  for (const key of [...Array(140).fill('Tab'), ...Array(140).fill('Shift+Tab')]) {
    await page.keyboard.press(key);
    const covered = await page.evaluate(() => {
      const el = document.activeElement;
      const bar = document.querySelector('.export-bar');
      if (!el || !bar || bar.contains(el) || el === document.body) return null;
      const r = el.getBoundingClientRect();
      const b = bar.getBoundingClientRect();
      const under = r.bottom > b.top && r.top < b.bottom && r.right > b.left && r.left < b.right;
      return under ? (el.getAttribute('aria-label') || el.textContent || el.tagName).trim().slice(0, 40) : null;
    });
    if (covered && !hidden.includes(covered)) hidden.push(covered);
  }
  assert.deepEqual(hidden, []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('two rounds of 15 BJs: round and performer chips, the search from 15 rows, the table on a wide window', async () => {
  const names = Array.from({ length: 15 }, (_, i) => (i === 0 ? '<b>별</b> 하나' : `비제이${i + 1}`));
  const round = (n) => ({
    name: `봄 ${n}회차.csv`,
    mimeType: 'text/csv',
    buffer: Buffer.from(HEADER + names.map((bj, i) => `2025-03-0${n} 20:${String(i).padStart(2, '0')}:00,f${i}(팬),${(i + 1) * 100},${bj},100,0,\n`).join('')),
  });
  const state = {
    enabled: true,
    config: { season: '봄', platform: 'panda', unitKrw: 100, defaultRatePct: 50, companyNetPct: 70 },
    rules: {},
    answered: STEPS,
    aliases: {},
  };
  const { page, problems } = await h.openPage('/app');
  await page.setViewportSize({ width: 1500, height: 900 });
  await overviewOf(page, state, [round(1), round(2)]);
  const rounds = page.locator('[data-chips="rounds"]');
  await rounds.getByText('전체 2회차').waitFor();
  await rounds.getByRole('button', { name: '1회차' }).click();
  await rounds.getByText('1/2회차만 계산 중').waitFor();
  // The last selected round stays.
  await rounds.getByRole('button', { name: '2회차' }).click();
  await page.waitForTimeout(300);
  assert.equal(await rounds.getByRole('button', { name: '2회차' }).getAttribute('aria-pressed'), 'true');
  await rounds.getByRole('button', { name: '전체' }).click();
  await rounds.getByText('전체 2회차').waitFor();

  const section = page.locator('.bj-section');
  await section.getByRole('heading', { name: 'BJ별 지급 15명' }).waitFor();
  assert.equal(await section.locator('table.bj-table').count(), 1);
  const search = section.getByRole('searchbox', { name: 'BJ 이름 찾기 (15명)' });
  await search.fill('비제이 1');
  await section.locator('tbody tr').first().waitFor();
  await page.waitForFunction(() => document.querySelectorAll('.bj-table tbody tr').length === 6);
  await section.getByText('6명 합계').waitFor();
  await search.fill('<b>');
  await section.getByRole('button', { name: '<b>별</b> 하나' }).waitFor();
  assert.equal(await page.locator('.bj-section b').count(), 0);
  await search.fill('');
  await checkAxe(page, 'overview table with search');
  await page.screenshot({ path: join(artifacts, 'web-overview-table.png'), fullPage: true });

  // Leaving one performer out leaves 14 rows: no search any more.
  const performers = page.locator('[data-chips="performers"]');
  await performers.getByRole('button', { name: '비제이15' }).click();
  await performers.getByText('15명 중 1명 빼고 계산 중').waitFor();
  await section.getByRole('heading', { name: 'BJ별 지급 14명' }).waitFor();
  assert.equal(await section.getByRole('searchbox').count(), 0);
  await performers.getByRole('button', { name: '전체' }).click();
  await section.getByRole('heading', { name: 'BJ별 지급 15명' }).waitFor();
  assert.deepEqual(problems, []);
  await page.close();
});
