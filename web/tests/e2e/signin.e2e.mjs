// Sign-in end to end against a real `tallybird serve` with its development
// mailbox: sign up by e-mail code with the keyboard, answer a settle question,
// sign out, sign in again and find the answer restored; a wrong code is told
// plainly; axe-core on the sign-in pages and the signed-in account sheet.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkAxe, mailedCode, platformButton, toFileQuestion, useHarness } from './harness.mjs';

const h = useHarness({}, { args: ['--dev-mailbox'], dataDir: true });
const EMAIL = 'kim.e2e@crew.kr';
// The server sends one code a minute per address.
const SEND_GAP_MS = 61_000;
let firstSendAt = 0;

/** Asks for a code with the keyboard only and returns it from the mailbox. */
async function askCode(page, email) {
  await page.getByLabel('이메일', { exact: true }).focus();
  await page.keyboard.type(email);
  await page.keyboard.press('Enter');
  await page.getByLabel(`${email}로 보낸 6자리 코드`).waitFor();
  // The code field takes the focus, so the code can be typed at once.
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'sign-in-code');
  return mailedCode(h, email);
}

test('sign up by e-mail code with the keyboard, answer a question, sign out', async () => {
  const { page, problems } = await h.openPage('/signup');
  await page.getByRole('heading', { name: '회원가입', exact: true }).waitFor();
  assert.equal(await page.title(), '회원가입 · Tallybird');
  await checkAxe(page, 'sign-up page');
  firstSendAt = Date.now();
  const code = await askCode(page, EMAIL);
  await checkAxe(page, 'code form');
  await page.keyboard.type(code);
  await page.keyboard.press('Enter');
  await page.waitForURL(/\/my$/);

  await page.goto(`${h.baseUrl}/app`);
  const account = page.locator('.top-bar .account');
  await account.filter({ hasText: EMAIL }).waitFor();
  await toFileQuestion(page, '치지직');
  const member = await page.evaluate(() => JSON.parse(localStorage.getItem('sb-tallybird-auth-token')).user.id);
  const stored = await page.evaluate((m) => JSON.parse(localStorage.getItem(`tallybird:payout:v1@${m}`) ?? 'null'), member);
  assert.equal(stored?.config?.platform, 'chzzk');

  await account.click();
  const sheet = page.getByRole('dialog', { name: '보관 비밀번호 정하기' });
  await sheet.getByText(EMAIL).waitFor();
  await checkAxe(page, 'account sheet, signed in');
  await sheet.getByRole('button', { name: '로그아웃', exact: true }).click();
  await account.filter({ hasText: '로그인' }).waitFor();
  // Signed out: the window is back to defaults; the member's answers stay on the machine.
  await page.getByRole('button', { name: '이전' }).click().catch(() => undefined);
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(page, '치지직').getAttribute('aria-pressed'), 'false');
  assert.equal(await page.evaluate(() => localStorage.getItem('sb-tallybird-auth-token')), null);
  assert.ok(await page.evaluate((m) => localStorage.getItem(`tallybird:payout:v1@${m}`) !== null, member));
  assert.deepEqual(problems, []);
  await page.close();
});

test('a wrong code is refused with a Korean message and the right one still works', async () => {
  const { page } = await h.openPage('/login');
  await page.getByRole('heading', { name: '로그인', exact: true }).waitFor();
  await checkAxe(page, 'sign-in page');
  const email = 'lee.e2e@crew.kr';
  const code = await askCode(page, email);
  const wrong = code === '000000' ? '111111' : '000000';
  await page.keyboard.type(wrong);
  await page.keyboard.press('Enter');
  const alert = page.getByRole('alert');
  await alert.waitFor();
  assert.match(await alert.textContent(), /^코드가 맞지 않거나 시간이 지났어요\. 원래 오류: 코드가 맞지 않아요/);
  await checkAxe(page, 'wrong code');
  const field = page.getByLabel(`${email}로 보낸 6자리 코드`);
  await field.fill(code);
  await field.press('Enter');
  await page.waitForURL(/\/my$/);
  // Only the session goes: the first account's answers on this machine must survive.
  await page.evaluate(() => localStorage.removeItem('sb-tallybird-auth-token'));
  await page.close();
});

test('signing in again restores the answers', async () => {
  const { page, problems } = await h.openPage('/login');
  const wait = firstSendAt + SEND_GAP_MS - Date.now();
  if (wait > 0) await new Promise((r) => setTimeout(r, wait));
  const code = await askCode(page, EMAIL);
  await page.keyboard.type(code);
  await page.keyboard.press('Enter');
  await page.waitForURL(/\/my$/);
  await page.goto(`${h.baseUrl}/app`);
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(page, '치지직').getAttribute('aria-pressed'), 'true');

  // The website's "로그아웃" link signs out through the address and leaves no parameter behind.
  await page.goto(`${h.baseUrl}/`);
  const actions = page.locator('.site-actions');
  await actions.getByRole('link', { name: '로그아웃' }).click();
  await actions.getByRole('link', { name: '로그인' }).waitFor();
  assert.equal(new URL(page.url()).search, '');
  assert.equal(await page.evaluate(() => localStorage.getItem('sb-tallybird-auth-token')), null);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the desktop login page shows the code once, out of the address, and says why when there is none', async () => {
  const code = '0f8fad5b-d9cb-469f-a165-70867728950e';
  const { page, problems } = await h.openPage(`/desktop-login.html?code=${code}&state=s1`);
  await page.getByRole('heading', { name: '설치본에 붙여 넣을 코드' }).waitFor();
  assert.equal(new URL(page.url()).search, '');
  assert.equal(await page.locator('.login-code').textContent(), code);
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), '코드 복사');
  await checkAxe(page, 'desktop login page');
  // From another page, so the hash-only address loads the page again.
  await page.goto('about:blank');
  await page.goto(`${h.baseUrl}/desktop-login.html#error=access_denied`);
  await page.getByRole('heading', { name: '로그인 코드를 받지 못했어요' }).waitFor();
  assert.equal(
    await page.locator('.alert').textContent(),
    '로그인이 끝나지 않았어요. 원래 오류: access_denied 설치본에서 「브라우저 다시 열기」를 눌러 주세요.',
  );
  assert.deepEqual(problems, []);
  await page.close();
});
