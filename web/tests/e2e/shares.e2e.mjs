// Agency links end to end against `tallybird serve`, in several browsers: the
// operator makes a link for an agency, the agency opens it with a wrong code
// and then with the code typed with spaces, sees its page in a sandboxed
// frame and acknowledges; a change raises a check whose refresh re-seals the
// link right in the checks list, and a refresh makes the old acknowledgement refused; another account's revoke changes nothing; the owner's revoke and
// an expired link leave nothing to open.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { artifacts, checkAxe, focusLandsOn, overviewWithFiles, root, signUpWithVault, useHarness, WAIT_MS } from './harness.mjs';

const h = useHarness({ permissions: ['clipboard-read', 'clipboard-write'] }, { args: ['--dev-mailbox'], dataDir: true });
const fixtures = join(root, 'tests/fixtures/examples');
const SEASON = join(fixtures, 'season_payees.csv');
const STATE = JSON.parse(readFileSync(join(fixtures, 'season_payees.state.json'), 'utf8'));
const ANSWERED = ['platform', 'season', 'fees', 'company', 'rate', 'agencyFee', 'rates', 'agency', 'p2p', 'mc', 'tax', 'extras', 'payday'];
const AGENCY = '달엔터';
const PASSWORD = '보관 비밀번호 2026!';
const ACK_REFUSED = '알리지 못했어요. 그사이 정산서가 새로 바뀌었거나 링크가 끊겼을 수 있어요. 다시 열어 주세요';
const GONE = '링크가 없거나 기간이 지났어요. 링크를 보낸 곳에 새 링크를 받아 주세요.';

let agencies;
let operator;
let link = '';
let code = '';

before(async () => {
  agencies = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await agencies?.close();
});

/** Signs in by e-mail code, plants the season's settings (with `links`) for that member, and makes the vault. */
async function operatorWith(page, email, links = []) {
  const member = await signUpWithVault(h, page, email, PASSWORD, { ...STATE, answered: ANSWERED, shareLinks: links });
  await overviewWithFiles(page, SEASON);
  return member;
}

async function openLinkSheet(page) {
  await page.locator(`.transfer-line[data-recipient="엔터 · ${AGENCY}"]`).getByRole('button', { name: '확인 링크' }).click();
  const sheet = page.getByRole('dialog', { name: '엔터 확인 링크' });
  await sheet.waitFor();
  return sheet;
}

async function agencyPage() {
  const context = await agencies.newContext();
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(link);
  return { page, problems };
}

async function unlock(page, typed) {
  await page.getByRole('heading', { name: '정산서 확인' }).waitFor();
  await page.getByLabel('엔터코드').fill(typed);
  await page.getByLabel('엔터코드').press('Enter');
}

test('the operator makes a link for the agency with a generated code and a validity', async () => {
  const { page, problems } = await h.openPage('/');
  operator = page;
  await operatorWith(page, 'owner.shares@crew.kr');
  const sheet = await openLinkSheet(page);
  await checkAxe(page, 'link sheet');
  const field = sheet.getByLabel('엔터코드 (6자 이상, 엔터에 따로 알려 줘요)');
  // A generated code is offered; a typed one needs six characters once the spaces go.
  assert.match(await field.inputValue(), /^[0-9A-HJKMNP-TV-Z]{10}$/);
  await field.fill(' 12 34 5 ');
  assert.ok(await sheet.getByRole('button', { name: '30일 동안 열리는 링크 만들기' }).isDisabled());
  await field.fill('123456');
  assert.ok(await sheet.getByRole('button', { name: '30일 동안 열리는 링크 만들기' }).isEnabled());
  await sheet.getByRole('button', { name: '새 엔터코드' }).click();
  code = await field.inputValue();
  await sheet.getByRole('radio', { name: '7일' }).check();
  await sheet.getByRole('button', { name: '7일 동안 열리는 링크 만들기' }).click();

  const made = sheet.getByRole('textbox', { name: '링크' });
  await made.waitFor({ timeout: 60_000 });
  link = await made.inputValue();
  assert.match(link, new RegExp(`^${h.baseUrl.replace(/[.]/g, '\\.')}/\\?s=[0-9a-f-]{36}#k=[A-Za-z0-9_-]{43}$`));
  assert.equal(await sheet.locator('.agency-code').textContent(), code);
  await sheet.getByText('아직 안 열어 봤어요').waitFor();
  await sheet.getByRole('button', { name: '안내 문구 복사' }).click();
  await sheet.getByText('안내 문구를 복사했어요. 엔터코드는 다른 경로로 따로 보내 주세요').waitFor();
  const guide = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(guide.split('\n')[0], `${AGENCY} 정산서 확인 링크예요.`);
  assert.equal(guide.split('\n')[1], link);
  assert.ok(!guide.includes(code), 'the code goes by another way');
  await checkAxe(page, 'link sheet with a new link');
  await page.screenshot({ path: join(artifacts, 'share-link-sheet.png') });
  await page.keyboard.press('Escape');
  assert.deepEqual(problems, []);
});

test('the agency opens it with the code typed with spaces, in a sandboxed frame, and acknowledges', async () => {
  const { page, problems } = await agencyPage();
  await page.getByRole('heading', { name: '정산서 확인' }).waitFor();
  await page.waitForFunction(() => document.activeElement?.id === 'agency-code');
  await checkAxe(page, 'viewer asking for the code');
  await unlock(page, 'WRONGCODE1');
  await page.getByRole('alert').getByText('엔터코드가 맞지 않아요').waitFor({ timeout: 60_000 });
  await unlock(page, `  ${code.slice(0, 5)} ${code.slice(5)}  `);

  const frame = page.locator('iframe[title="정산서"]');
  await frame.waitFor({ timeout: 60_000 });
  await page.frameLocator('iframe[title="정산서"]').getByRole('heading', { name: `${AGENCY} 정산서` }).waitFor();
  const walls = await frame.evaluate((f) => ({ sandbox: f.getAttribute('sandbox'), reachable: f.contentDocument !== null }));
  assert.deepEqual(walls, { sandbox: '', reachable: false }, 'every sandbox restriction, no same origin');
  await page.getByText(/^\d+월 \d+일까지 열려요$/).waitFor();
  await checkAxe(page, 'viewer with the page');
  await page.screenshot({ path: join(artifacts, 'share-viewer.png') });

  await page.getByRole('button', { name: '확인했어요' }).click();
  await page.getByRole('status').getByText(/^\d+월 \d+일 확인했어요$/).waitFor();

  // A script inside the frame does not run.
  const ran = await page.evaluate(async () => {
    const f = document.querySelector('iframe[title="정산서"]');
    let heard = false;
    window.addEventListener('message', () => (heard = true));
    const loaded = new Promise((r) => f.addEventListener('load', r, { once: true }));
    f.srcdoc = '<p>x</p><script>parent.postMessage("ran", "*")</script><img src="x" onerror="parent.postMessage(\'ran\', \'*\')">';
    await loaded;
    await new Promise((r) => setTimeout(r, 500));
    return heard;
  });
  assert.equal(ran, false);
  assert.deepEqual(problems, []);
  await page.context().close();
});

const staleCheck = (page) => page.locator('.check-entry').filter({ hasText: '정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요' });

/**
 * The operator types a new rate for one of the agency's streamers and refreshes the stale link, in the
 * link sheet or right in the check the stale link raises; the link sheet comes back open.
 */
async function changeAndRefresh(page, rate, { fromCheck = false } = {}) {
  await page.locator('button.bj-name[data-bj="솔"]').click();
  await page.getByRole('dialog').getByRole('textbox', { name: '솔 지급률 (%)' }).fill(rate);
  await page.keyboard.press('Escape');
  if (fromCheck) {
    const check = staleCheck(page);
    await check.waitFor();
    assert.equal(await check.locator('.check-type').textContent(), '확인 링크');
    assert.equal(await check.locator('strong').textContent(), AGENCY);
    await check.scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(artifacts, 'share-link-check.png') });
    await check.getByRole('button', { name: '최신으로 바꾸기' }).click();
    await check.waitFor({ state: 'detached' });
    await checkAxe(page, 'checks list after refreshing the links');
    const sheet = await openLinkSheet(page);
    assert.equal(await sheet.getByText('예전 내용').count(), 0);
    return sheet;
  }
  const sheet = await openLinkSheet(page);
  await sheet.getByText('예전 내용').waitFor();
  await sheet.getByRole('button', { name: '최신으로 바꾸기' }).click();
  // The button went with its work: the outcome line holds the focus, so Escape still closes the sheet.
  await focusLandsOn(page, '최신 내용으로 바꿨어요. 예전 확인은 지워졌어요');
  assert.equal(await sheet.getByText('예전 내용').count(), 0);
  return sheet;
}

test('after a change and a refresh the old acknowledgement is gone and a stale one is refused', async () => {
  const page = operator;
  let sheet = await openLinkSheet(page);
  await sheet.getByText(/^\d+월 \d+일 확인했어요$/).waitFor();
  assert.equal(await sheet.getByText('예전 내용').count(), 0, 'nothing changed yet');
  await page.keyboard.press('Escape');
  assert.equal(await staleCheck(page).count(), 0, 'no check before the change');
  sheet = await changeAndRefresh(page, '45', { fromCheck: true });
  await sheet.locator('.link-status').getByText(/열었어요 · 확인 전$/).waitFor();
  await page.keyboard.press('Escape');
  await staleCheck(page).waitFor({ state: 'detached' });

  // The agency opens the newer page, and acknowledges only after yet another change.
  const late = await agencyPage();
  await unlock(late.page, code);
  await late.page.getByRole('button', { name: '확인했어요' }).waitFor({ timeout: 60_000 });
  sheet = await changeAndRefresh(page, '50');
  await sheet.locator('.link-status').getByText(/열었어요 · 2번 · 확인 전$/).waitFor();
  await page.keyboard.press('Escape');

  await late.page.getByRole('button', { name: '확인했어요' }).click();
  await late.page.getByText(ACK_REFUSED).waitFor();
  await late.page.getByRole('button', { name: '다시 열기' }).click();
  await unlock(late.page, code);
  await late.page.getByRole('button', { name: '확인했어요' }).click();
  await late.page.getByRole('status').getByText(/확인했어요$/).waitFor();
  assert.deepEqual(late.problems, []);
  await late.page.context().close();
});

test("another account's revoke changes nothing; the owner's revoke and an expired link leave nothing to open", async () => {
  const owner = operator;
  const member = await owner.evaluate(() => JSON.parse(localStorage.getItem('sb-tallybird-auth-token')).user.id);
  const links = await owner.evaluate((key) => JSON.parse(localStorage.getItem(key)).shareLinks, `tallybird:payout:v1@${member}`);
  assert.equal(links.length, 1);

  // The same record in another account's books: the server keeps the link for its maker.
  const otherContext = await agencies.newContext();
  const other = await otherContext.newPage();
  other.setDefaultTimeout(WAIT_MS);
  await operatorWith(other, 'staff.shares@crew.kr', links);
  let sheet = await openLinkSheet(other);
  await sheet.getByRole('button', { name: '끊기' }).click();
  await sheet.getByText(/^링크를 끊지 못했어요\. 서버에서 지운 링크가 없어요/).waitFor();
  assert.equal(await sheet.getByRole('button', { name: '끊기' }).count(), 1, 'the record stays');
  await otherContext.close();
  const still = await agencyPage();
  await still.page.getByLabel('엔터코드').waitFor();

  sheet = await openLinkSheet(owner);
  await sheet.getByRole('button', { name: '끊기' }).click();
  await sheet.getByText('링크를 끊었어요. 이제 그 링크로는 열 수 없어요').waitFor();
  assert.equal(await sheet.getByRole('button', { name: '끊기' }).count(), 0);
  await still.page.reload();
  await still.page.getByText(GONE).waitFor();
  await checkAxe(still.page, 'viewer of a revoked link');

  // An expired record: no status, no copy, "지우기" takes it off the list.
  const expired = { ...links[0], id: '00000000-0000-4000-8000-000000000000', expiresAt: '2020-01-01T00:00:00.000Z', createdAt: '2019-12-25T00:00:00.000Z' };
  await owner.evaluate(([key, record]) => {
    const state = JSON.parse(localStorage.getItem(key));
    localStorage.setItem(key, JSON.stringify({ ...state, shareLinks: [record] }));
  }, [`tallybird:payout:v1@${member}`, expired]);
  await owner.reload();
  await overviewWithFiles(owner, SEASON);
  sheet = await openLinkSheet(owner);
  await sheet.getByText('기간이 지났어요').waitFor();
  assert.equal(await sheet.getByRole('button', { name: '복사', exact: true }).count(), 0);
  await sheet.getByRole('button', { name: '지우기' }).click();
  await sheet.getByText('목록에서 지웠어요').waitFor();
  await still.page.goto(link.replace(/\?s=[^#]+/, `?s=${expired.id}`));
  await still.page.getByText(GONE).waitFor();
  await still.page.context().close();
});
