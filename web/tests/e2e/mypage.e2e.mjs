// My page against `tallybird serve` on a planted member with two workspaces
// (a final and paid marks in the open one, a returned mark and a hold in the
// other): the account line and its notice, each crew's card, the records
// table of the crew the picker chooses, the tabs from the keyboard and in the
// address, the remove confirmation, and settling with another crew.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifacts, checkAxe, focusLandsOn, plantMember, useHarness } from './harness.mjs';

const h = useHarness();
const MEMBER = 'my-page-a';

const summary = { platform: 'panda', revenueGrossKrw: 3000000, companyReceiptKrw: 1500000, payoutKrw: 1000000, agencyFeeKrw: 0, expenseKrw: 0, profitKrw: 500000, bjCount: 2 };
const OPEN_STATE = {
  v: 2,
  enabled: true,
  config: { season: '겨울 시즌', platform: 'panda', defaultRatePct: 50 },
  rules: { 가람: { account: '신한 · 110-111-000001 · 가람' }, 나래: {} },
  finals: {
    '겨울 시즌 · 1회차': {
      season: '겨울 시즌',
      on: '2026-12-28',
      rows: {},
      transfers: { 가람: 600000, 나래: 400000 },
      transferTotal: 1000000,
      keyed: true,
      summary,
      excluded: ['라온'],
    },
  },
  paid: {
    '겨울 시즌 · 1회차': { 가람: { amount: 600000, on: '2026-12-29', keyed: true }, 나래: { amount: 400000, on: '2026-12-29', keyed: true } },
    '겨울 시즌 · 2회차': { 가람: { amount: 1000, on: '2026-12-30', keyed: true } },
  },
  shareLinks: [{ id: 'l1', agency: '달엔터', linkKey: 'k', createdAt: '2026-12-01T00:00:00Z', expiresAt: '2099-01-01T00:00:00Z' }],
};
const OTHER_STATE = {
  v: 2,
  enabled: true,
  config: { season: '봄 시즌', platform: 'soop' },
  rules: { 다솜: {} },
  paid: { '봄 시즌 · 2회차': { 다솜: { amount: 5000, on: '2026-12-20', keyed: true, returned: '2026-12-21' } } },
  holds: { '봄 시즌 · 3회차': { 다솜: { reason: '계좌 확인 중', on: '2026-12-22' } } },
};
const META = { active: 'main', list: [{ id: 'main', name: '기본' }, { id: 'b', name: 'B팀' }], others: { b: JSON.stringify(OTHER_STATE) } };

async function plantCrews(page) {
  await plantMember(page, MEMBER, OPEN_STATE);
  await page.evaluate(([key, meta]) => localStorage.setItem(key, JSON.stringify(meta)), [`tallybird:workspaces:v1@${MEMBER}`, META]);
}

const card = (page, name) => page.locator('.crew-card').filter({ has: page.getByRole('heading', { name: new RegExp(`^${name}`) }) });

async function figures(cardLocator) {
  const out = {};
  for (const row of await cardLocator.locator('.crew-figures > div').all()) out[await row.locator('dt').textContent()] = await row.locator('dd').textContent();
  return out;
}

async function recordRows(page) {
  return page.locator('table.crew-records tbody tr').evaluateAll((rows) => rows.map((r) => [...r.children].map((c) => c.textContent)));
}

const selectedTab = (page) => page.locator('[role="tab"][aria-selected="true"]').textContent();

test('my page signed out: the records of this machine, with the way to sign in', async () => {
  const { page, problems } = await h.openPage('/my');
  await page.getByText('이 기기에 저장한 크루 · BJ 기록이에요.').waitFor();
  const line = page.locator('.my-sign-in');
  await line.getByRole('link', { name: '로그인' }).waitFor();
  assert.equal(await line.textContent(), '로그인하면 이 기록을 어느 기기에서나 불러오고 팀과 같이 봐요.');
  assert.equal(await page.getByRole('button', { name: '계정 관리' }).count(), 0);
  await checkAxe(page, 'my page signed out');
  assert.deepEqual(problems, []);
  // A page left open would follow the session planted next.
  await page.close();
});

test('my page: crew cards, records, keyboard tabs in the address, and settling with another crew', async () => {
  const { page, problems } = await h.openPage('/');
  await plantCrews(page);
  await page.goto(`${h.baseUrl}/my`);
  await page.getByRole('heading', { name: '마이페이지', level: 1 }).waitFor();
  assert.equal(await page.title(), '마이페이지 · Tallybird');
  await page.getByText('e2e@crew.kr').waitFor();
  // The planted account has no vault yet: the warn badge becomes a notice with its own button.
  await page.getByText('보관 비밀번호를 정하면 요율 · 계좌 · 엔터 설정을 계정에 잠가 두고 어느 기기에서나 불러와요.').waitFor();
  await page.locator('.my-notice').getByRole('button', { name: '보관함 만들기' }).waitFor();
  await page.getByRole('button', { name: '계정 관리' }).waitFor();
  await page.getByRole('button', { name: '이어서 하기 · 기본' }).waitFor();

  await page.getByRole('heading', { name: '크루 · 작업공간 2' }).waitFor();
  const open = card(page, '기본');
  // The member's own books arrive once the session is known.
  await open.getByText('팬더티비 · 겨울 시즌').waitFor();
  assert.match(await open.locator('h3').textContent(), /지금 연 크루/);
  assert.equal(await open.locator('.crew-platform').textContent(), '팬더티비 · 겨울 시즌');
  assert.deepEqual(await figures(open), { BJ: '2명계좌 없음 1', '다음 지급일': '정하기 전', '최근 확정': '12/28 · 1,000,000원', '엔터 링크': '1개 열림' });
  const other = card(page, 'B팀');
  assert.equal(await other.locator('.crew-platform').textContent(), 'SOOP(숲) · 봄 시즌');
  assert.deepEqual(await figures(other), { BJ: '1명계좌 없음 1지급률 미정 1', '다음 지급일': '정하기 전', '최근 확정': '아직 없음', '엔터 링크': '없음' });
  await checkAxe(page, 'my page crews');
  await page.screenshot({ path: join(artifacts, 'web-my-crews.png'), fullPage: true });

  // Removing asks first, and says another crew opens when the open one goes.
  await open.getByRole('button', { name: '기본 지우기' }).click();
  await open.getByText('기본 크루를 지우면 요율 · 계좌 · 엔터 · 시즌 확정 기록이 함께 지워져요. 다른 크루가 열려요').waitFor();
  await checkAxe(page, 'my page remove confirmation');
  await open.getByRole('button', { name: '취소' }).click();
  assert.equal(await page.locator('.crew-card').count(), 2);

  // The tab list from the keyboard: left from the first wraps to the last; the tab sits in the # part.
  await page.getByRole('tab', { name: /내 크루 관리/ }).focus();
  await page.keyboard.press('ArrowLeft');
  await focusLandsOn(page, '정산 기록');
  assert.equal(new URL(page.url()).hash, '#records');
  await page.getByRole('heading', { name: /시즌 · 회차 기록/ }).waitFor();
  assert.deepEqual(await recordRows(page), [
    ['겨울 시즌 · 2회차', '확정 전', '', '1곳', '', '', ''],
    ['겨울 시즌 · 1회차뺀 출연자 라온', '12/28', '1,000,000원', '2 / 2곳', '', '', '33.3%'],
  ]);
  await checkAxe(page, 'my page records');
  await page.screenshot({ path: join(artifacts, 'web-my-records.png'), fullPage: true });
  await page.keyboard.press('Home');
  await focusLandsOn(page, '내 크루 관리2');
  assert.equal(new URL(page.url()).hash, '');
  await page.keyboard.press('End');
  await focusLandsOn(page, '정산 기록');
  await page.keyboard.press('ArrowRight');
  await focusLandsOn(page, '내 크루 관리2');

  // The picker chooses the crew the other tabs show.
  await page.goto(`${h.baseUrl}/my#records`);
  assert.equal(await selectedTab(page), '정산 기록');
  await page.getByLabel('볼 크루').selectOption({ label: 'B팀' });
  await page.getByRole('heading', { name: '시즌 · 회차 기록 B팀' }).waitFor();
  assert.deepEqual(await recordRows(page), [
    ['봄 시즌 · 3회차', '확정 전', '', '0곳', '', '1곳', ''],
    ['봄 시즌 · 2회차', '확정 전', '', '0곳', '1곳', '', ''],
  ]);

  // "BJ 모니터링" on a card chooses that crew and that tab, which says honestly it is not there yet.
  await page.getByRole('tab', { name: /내 크루 관리/ }).click();
  await card(page, '기본').getByRole('button', { name: '기본 BJ 모니터링' }).click();
  await focusLandsOn(page, 'BJ 모니터링');
  assert.equal(new URL(page.url()).hash, '#bj');
  assert.equal(await page.getByLabel('볼 크루').inputValue(), 'main');
  await page.getByText('BJ 모니터링은 아직 준비 중이에요.', { exact: false }).waitFor();

  // Settling with another crew opens it in the settlement app.
  await page.getByRole('tab', { name: /내 크루 관리/ }).click();
  await card(page, 'B팀').getByRole('button', { name: '이 크루로 정산 · B팀' }).click();
  await page.waitForURL(/\/app$/);
  await page.waitForFunction(() => document.querySelector('.top-bar .workspace')?.textContent === 'B팀');
  await page.goto(`${h.baseUrl}/my`);
  await card(page, 'B팀').getByText('SOOP(숲) · 봄 시즌').waitFor();
  assert.match(await card(page, 'B팀').locator('h3').textContent(), /지금 연 크루/);
  await page.getByRole('button', { name: '이어서 하기 · B팀' }).waitFor();
  assert.deepEqual(problems, []);
});

test('my page: one crew offers no removal; a crew whose settings cannot be read says so', async () => {
  const { page, problems } = await h.openPage('/');
  await plantMember(page, 'my-page-b', null);
  const meta = { active: 'main', list: [{ id: 'main', name: '기본' }], others: {} };
  await page.evaluate((m) => localStorage.setItem('tallybird:workspaces:v1@my-page-b', JSON.stringify(m)), meta);
  await page.goto(`${h.baseUrl}/my`);
  await page.getByRole('heading', { name: '크루 · 작업공간 1' }).waitFor();
  assert.equal(await page.getByRole('button', { name: /지우기$/ }).count(), 0);
  // Nothing set and no file: nothing to resume.
  assert.equal(await page.getByRole('button', { name: /^이어서 하기/ }).count(), 0);

  const broken = { active: 'main', list: [{ id: 'main', name: '기본' }, { id: 'x', name: '깨진 팀' }], others: { x: '{"v":2,' } };
  await page.evaluate((m) => localStorage.setItem('tallybird:workspaces:v1@my-page-b', JSON.stringify(m)), broken);
  // Only the # part differs: a reload makes the page read the books again.
  await page.goto(`${h.baseUrl}/my#records`);
  await page.reload();
  await page.getByLabel('볼 크루').selectOption({ label: '깨진 팀' });
  await page.getByText('「깨진 팀」 설정을 읽지 못했어요. 크루 창에서 이 크루를 열어 다시 저장해 주세요.').waitFor();
  await page.getByText('아직 기록이 없어요.', { exact: false }).waitFor({ state: 'detached' });
  assert.deepEqual(problems, []);
});
