// The encrypted vault end to end against `tallybird serve`: make it and keep
// the recovery key, reload and find it open, open it in a second browser on
// the same account and find the same books, recover with the key (the old
// password then refused), and two browsers meeting a conflict.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { checkAxe, mailedCode, platformButton, toFileQuestion, useHarness, WAIT_MS } from './harness.mjs';

const h = useHarness({}, { args: ['--dev-mailbox'], dataDir: true });
const EMAIL = 'vault.e2e@crew.kr';
const PASSWORD = '보관 비밀번호 2026!';
const NEW_PASSWORD = '새로 정한 비밀번호 2027';
// The server sends one code a minute per address.
const SEND_GAP_MS = 61_000;
let lastSendAt = 0;
let recoveryKey = '';
let lastCode = null;
let other;

before(async () => {
  other = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await other?.close();
});

/** Signs in on a page by e-mail code and lands on /app. */
async function signIn(page, path) {
  const wait = lastSendAt + SEND_GAP_MS - Date.now();
  if (lastSendAt && wait > 0) await new Promise((r) => setTimeout(r, wait));
  await page.goto(h.baseUrl + path);
  await page.getByLabel('이메일', { exact: true }).fill(EMAIL);
  await page.getByLabel('이메일', { exact: true }).press('Enter');
  lastSendAt = Date.now();
  const code = (lastCode = await mailedCode(h, EMAIL, lastCode));
  const field = page.getByLabel(`${EMAIL}로 보낸 6자리 코드`);
  await field.fill(code);
  await field.press('Enter');
  await page.waitForURL(/\/my$/);
  await page.goto(`${h.baseUrl}/app`);
}

const badge = (page) => page.getByTestId('account-badge');

async function badgeSays(page, text) {
  await page.waitForFunction((t) => document.querySelector('[data-testid="account-badge"]')?.textContent === t, text, { timeout: WAIT_MS });
}

async function openAccount(page, title) {
  await page.locator('.top-bar .account').click();
  const sheet = page.getByRole('dialog', { name: title });
  await sheet.waitFor();
  return sheet;
}

async function closeSheet(page) {
  await page.keyboard.press('Escape');
}

/** Changes the book: another platform on the platform question (going back to it when past it). */
async function choosePlatform(page, label) {
  const question = page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' });
  if (!(await question.isVisible())) await page.getByRole('button', { name: '이전' }).click();
  await platformButton(page, label).click();
  await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
}

test('make the vault with the keyboard, keep the recovery key, reload and find it open', async () => {
  const { page, problems } = await h.openPage('/signup');
  await signIn(page, '/signup');
  await toFileQuestion(page, '치지직');
  await badgeSays(page, '보관함 만들기');

  const sheet = await openAccount(page, '보관 비밀번호 정하기');
  await checkAxe(page, 'vault create form');
  const first = sheet.getByLabel('보관 비밀번호 (10자 이상)');
  await first.focus();
  await page.keyboard.type('짧은비번');
  await sheet.getByText('10자 이상으로 정해 주세요').waitFor();
  await first.fill(PASSWORD);
  await sheet.getByLabel('한 번 더').fill(PASSWORD + 'x');
  await sheet.getByText('두 비밀번호가 달라요').waitFor();
  assert.ok(await sheet.getByRole('button', { name: '보관함 만들기' }).isDisabled());
  await sheet.getByLabel('한 번 더').fill(PASSWORD);
  await sheet.getByLabel('한 번 더').press('Enter');

  const keySheet = page.getByRole('dialog', { name: '복구 키' });
  await keySheet.waitFor({ timeout: 60_000 });
  recoveryKey = (await keySheet.getByTestId('recovery-key').textContent()).trim();
  assert.match(recoveryKey, /^([0-9A-Z]{4}-){7}[0-9A-Z]{4}$/);
  await checkAxe(page, 'recovery key view');
  const download = page.waitForEvent('download');
  await keySheet.getByRole('button', { name: '파일로 받기' }).click();
  assert.equal((await download).suggestedFilename(), 'Tallybird_복구키.txt');
  const done = keySheet.getByRole('button', { name: '완료' });
  assert.ok(await done.isDisabled());
  await keySheet.getByLabel('복구 키를 따로 보관했어요').check();
  await done.click();
  await badgeSays(page, '계정에 저장됨');

  // The key stays on this machine, out of local storage.
  const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes('vault-key')));
  assert.deepEqual(stored, []);
  await page.reload();
  await badgeSays(page, '계정에 저장됨');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a second browser on the same account opens the vault with the password and sees the same books', async () => {
  const context = await other.newContext();
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  await signIn(page, '/login');
  await badgeSays(page, '보관함 열기');
  const sheet = await openAccount(page, '보관함 열기');
  await checkAxe(page, 'vault open form');
  await sheet.getByLabel('보관 비밀번호', { exact: true }).fill('틀린 비밀번호예요');
  await sheet.getByRole('button', { name: '열기', exact: true }).click();
  await sheet.getByRole('alert').filter({ hasText: '보관 비밀번호가 맞지 않아요' }).waitFor({ timeout: 60_000 });
  await sheet.getByLabel('보관 비밀번호', { exact: true }).fill(PASSWORD);
  await sheet.getByRole('button', { name: '열기', exact: true }).click();
  await badgeSays(page, '계정에 저장됨');
  await closeSheet(page);
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(page, '치지직').getAttribute('aria-pressed'), 'true');
  await context.close();
});

test('recover with the recovery key typed loosely; the old password is then refused', async () => {
  const context = await other.newContext();
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  await signIn(page, '/login');
  const sheet = await openAccount(page, '보관함 열기');
  await sheet.getByRole('button', { name: '비밀번호를 잊었어요 (복구 키로 열기)' }).click();
  await sheet.getByLabel('복구 키').fill(recoveryKey.toLowerCase().replaceAll('-', ''));
  await sheet.getByLabel('보관 비밀번호 (10자 이상)').fill(NEW_PASSWORD);
  await sheet.getByLabel('한 번 더').fill(NEW_PASSWORD);
  await checkAxe(page, 'vault recovery form');
  await sheet.getByRole('button', { name: '열고 새 비밀번호로' }).click();
  await badgeSays(page, '계정에 저장됨');

  // Forget the key on this machine: the vault asks again, and only the new password opens it.
  await page.evaluate(() => new Promise((r) => Object.assign(indexedDB.deleteDatabase('tallybird-vault-keys'), { onsuccess: r, onerror: r, onblocked: r })));
  await page.reload();
  await badgeSays(page, '보관함 열기');
  const again = await openAccount(page, '보관함 열기');
  await again.getByLabel('보관 비밀번호', { exact: true }).fill(PASSWORD);
  await again.getByRole('button', { name: '열기', exact: true }).click();
  await again.getByRole('alert').filter({ hasText: '보관 비밀번호가 맞지 않아요' }).waitFor({ timeout: 60_000 });
  await again.getByLabel('보관 비밀번호', { exact: true }).fill(NEW_PASSWORD);
  await again.getByRole('button', { name: '열기', exact: true }).click();
  await badgeSays(page, '계정에 저장됨');
  await context.close();
});

test('two browsers: the later write meets a conflict, "keep mine" wins and the other side is kept', async () => {
  const { page: a } = await h.openPage('/app');
  await badgeSays(a, '계정에 저장됨');
  const context = await other.newContext();
  const b = await context.newPage();
  b.setDefaultTimeout(WAIT_MS);
  await signIn(b, '/login');
  const open = await openAccount(b, '보관함 열기');
  await open.getByLabel('보관 비밀번호', { exact: true }).fill(NEW_PASSWORD);
  await open.getByRole('button', { name: '열기', exact: true }).click();
  await badgeSays(b, '계정에 저장됨');
  await closeSheet(b);

  await choosePlatform(a, '팬더티비');
  await badgeSays(a, '계정에 저장됨');
  await a.waitForTimeout(1500);
  await badgeSays(a, '계정에 저장됨');

  await choosePlatform(b, '유튜브');
  await badgeSays(b, '다른 기기와 다름');
  const sheet = await openAccount(b, '계정');
  await sheet.getByText('다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?').waitFor();
  await checkAxe(b, 'conflict choice');
  await sheet.getByRole('button', { name: '이 기기 것으로 덮어쓰기' }).click();
  await badgeSays(b, '계정에 저장됨');
  await sheet.getByText('덮어쓴 계정 쪽 설정을 이 기기에 하나 남겨 두었어요', { exact: false }).waitFor();
  await context.close();

  // A's next opening finds B's books.
  await a.reload();
  await badgeSays(a, '계정에 저장됨');
  await a.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(a, '유튜브').getAttribute('aria-pressed'), 'true');
  await a.close();
});
