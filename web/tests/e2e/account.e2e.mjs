// Resetting the vault and deleting the account end to end against
// `tallybird serve`, on a real account (its own address, so one sign-in and
// no wait for the mail limit): a second browser holding the session but not
// the vault key deletes the vault behind the typed word, then deletes the
// account, and ends signed out with nothing of the member left on it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { checkAxe, makeVault, toFileQuestion, useHarness, WAIT_MS } from './harness.mjs';
import { badgeSays, codeSignIn, openAccount } from './accountSteps.mjs';

const h = useHarness({}, { args: ['--dev-mailbox'], dataDir: true });
const EMAIL = 'account.e2e@crew.kr';
const PASSWORD = '계정 시험 비밀번호 2027';
const signIn = codeSignIn(h, EMAIL);
let other;

before(async () => {
  other = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await other?.close();
});

/** What a page's local storage holds: the session's member and access token, and every key. */
function storageOf(page) {
  return page.evaluate(() => {
    const session = JSON.parse(localStorage.getItem('sb-tallybird-auth-token') ?? 'null');
    return { member: session?.user?.id ?? null, token: session?.access_token ?? null, keys: Object.keys(localStorage) };
  });
}

test('a vault whose password and key are both lost is reset; then the account is deleted and forgotten here', async () => {
  const { page, problems } = await h.openPage('/signup');
  await signIn(page, '/signup');
  await toFileQuestion(page, '치지직');
  await openAccount(page, '보관 비밀번호 정하기');
  await makeVault(page, PASSWORD);
  await badgeSays(page, '계정에 저장됨');
  const first = await storageOf(page);

  // Another browser with this session but without the vault key, which lives in IndexedDB only.
  const context = await other.newContext({ storageState: await h.context.storageState() });
  const b = await context.newPage();
  b.setDefaultTimeout(WAIT_MS);
  const bProblems = [];
  b.on('pageerror', (e) => bProblems.push(e.message));
  await b.goto(`${h.baseUrl}/app`);
  await badgeSays(b, '보관함 열기');
  let sheet = await openAccount(b, '보관함 열기');
  await sheet.getByRole('button', { name: '비밀번호와 복구 키를 둘 다 잃었어요' }).click();
  const word = sheet.getByLabel('지우려면 「지우기」라고 쳐 주세요');
  await word.fill('지 우기');
  assert.ok(await sheet.getByRole('button', { name: '보관함 지우기' }).isDisabled());
  await word.fill(' 지우기 ');
  await checkAxe(b, 'vault reset form');
  await sheet.getByRole('button', { name: '보관함 지우기' }).click();
  sheet = b.getByRole('dialog', { name: '보관 비밀번호 정하기' });
  await sheet.waitFor();
  await badgeSays(b, '보관함 만들기');

  // The first browser's key no longer opens anything: it is asked to make a vault again.
  await page.reload();
  await badgeSays(page, '보관함 만들기');

  await sheet.getByRole('button', { name: '계정 지우기' }).click();
  const deletion = sheet.getByRole('region', { name: '계정 지우기' });
  await deletion.getByText('팀 대표라면 팀에 다른 사람이 남아 있을 때는 지울 수 없어요. 혼자 남은 팀은 보낸 초대와 함께 지워져요.').waitFor();
  const typed = deletion.getByLabel('지우려면 「계정 지우기」라고 쳐 주세요');
  await typed.fill('계정지우기');
  assert.ok(await deletion.getByRole('button', { name: '계정 지우기' }).isDisabled());
  await typed.fill('계정 지우기');
  await checkAxe(b, 'account deletion form');
  await deletion.getByRole('button', { name: '계정 지우기' }).click();
  await b.getByRole('dialog', { name: '로그인' }).waitFor();

  const after = await storageOf(b);
  assert.equal(after.member, null, 'signed out');
  assert.deepEqual(
    after.keys.filter((k) => k.endsWith(`@${first.member}`) || k.includes('vault-')),
    [],
    'the member keys and the vault marks are gone',
  );
  const keys = await b.evaluate(
    () =>
      new Promise((resolve) => {
        const open = indexedDB.open('tallybird-vault-keys');
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.length) return resolve(0);
          const count = db.transaction(db.objectStoreNames[0]).objectStore(db.objectStoreNames[0]).count();
          count.onsuccess = () => resolve(count.result);
        };
        open.onerror = () => resolve(-1);
      }),
  );
  assert.equal(keys, 0, 'no vault key is left in this browser');

  // On the server the account is gone: the first browser's session no longer opens anything.
  const res = await fetch(`${h.baseUrl}/api/db/vaults/select`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${first.token}` },
    body: '{}',
  });
  assert.equal(res.status, 401);
  assert.deepEqual(bProblems, []);
  assert.deepEqual(problems, []);
  await context.close();
  await page.close();
});
