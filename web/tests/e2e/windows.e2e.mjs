// Two windows of one browser against `tallybird serve`: a window left open
// signed out follows a sign-in made in the other without writing its own
// settings over the member's, two windows of one member each keep what the
// other saved, and signing out in one signs the other out and leaves the
// member's settings on the machine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chosenPlatform, platformButton, plantMember, toFileQuestion, useHarness } from './harness.mjs';

const h = useHarness();
const STATE = { v: 2, enabled: true, config: { season: '겨울 시즌', platform: 'panda', defaultRatePct: 50 }, rules: { 가람: {} } };

const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key);
const crewPlatform = (page) => page.locator('.crew-card .crew-platform').first();

async function addWorkspace(page, name) {
  await page.getByRole('button', { name: '크루 추가 · 관리' }).click();
  const sheet = page.getByRole('dialog', { name: '작업공간' });
  await sheet.getByLabel('새 작업공간').fill(name);
  await sheet.getByRole('button', { name: '만들고 열기' }).click();
  await sheet.waitFor({ state: 'hidden' });
}

test('two windows: a signed-out one follows the sign-in, the member\'s settings are kept, and signing out signs both out', async () => {
  const member = 'two-windows-a';
  // Signed out, with work of its own: SOOP chosen, nothing stored.
  const { page: other, problems: otherProblems } = await h.openPage('/app');
  await toFileQuestion(other, 'SOOP(숲)');

  const { page, problems } = await h.openPage('/');
  await plantMember(page, member, STATE);
  // The planted session is not the server's: its sign-out is answered here.
  await page.context().route('**/api/auth/logout', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{}' }));
  await page.goto(`${h.baseUrl}/my`);
  await page.getByRole('button', { name: '이어서 하기 · 기본' }).waitFor();
  await crewPlatform(page).filter({ hasText: '팬더티비 · 겨울 시즌' }).waitFor();

  // The other window is signed in too and shows the member's settings, not its own.
  await other.locator('.top-bar .account').filter({ hasText: 'e2e@crew.kr' }).waitFor();
  assert.equal(await chosenPlatform(other, '팬더티비'), true);
  assert.equal((await stored(page, `tallybird:payout:v1@${member}`)).config.platform, 'panda');
  await other.goto(`${h.baseUrl}/my`);
  await crewPlatform(other).filter({ hasText: '팬더티비 · 겨울 시즌' }).waitFor();

  // Each window keeps what the other saved: a crew added here, then one added there.
  await addWorkspace(page, 'A팀');
  await other.getByRole('heading', { name: '크루 · 작업공간 2' }).waitFor();
  await addWorkspace(other, 'B팀');
  await page.getByRole('heading', { name: '크루 · 작업공간 3' }).waitFor();
  assert.deepEqual((await stored(page, `tallybird:workspaces:v1@${member}`)).list.map((w) => w.name), ['기본', 'A팀', 'B팀']);
  // The first crew's settings went along when each window switched away from it.
  const meta = await stored(page, `tallybird:workspaces:v1@${member}`);
  assert.equal(JSON.parse(meta.others.main).config.platform, 'panda');

  // Signing out through the address signs the other window out; the member's settings stay on the machine.
  await page.goto(`${h.baseUrl}/?logout`);
  await page.waitForFunction(() => localStorage.getItem('sb-tallybird-auth-token') === null);
  await other.getByText('이 기기에 저장한 크루 · BJ 기록이에요.').waitFor();
  await other.getByRole('heading', { name: '크루 · 작업공간 1' }).waitFor();
  assert.deepEqual((await stored(other, `tallybird:workspaces:v1@${member}`)).list.map((w) => w.name), ['기본', 'A팀', 'B팀']);
  assert.equal(JSON.parse((await stored(other, `tallybird:workspaces:v1@${member}`)).others.main).config.platform, 'panda');
  assert.deepEqual(problems, []);
  assert.deepEqual(otherProblems, []);
  await page.close();
  await other.close();
});

test('two windows of one member: an edit in one reaches the other before it writes its own', async () => {
  const member = 'two-windows-b';
  const { page, problems } = await h.openPage('/');
  await plantMember(page, member, STATE);
  await page.goto(`${h.baseUrl}/app`);
  const { page: other, problems: otherProblems } = await h.openPage('/app');
  await other.getByRole('heading', { name: /어느 플랫폼 방송을 정산할까요\?|후원 파일을 올려 주세요/ }).waitFor();
  assert.equal(await chosenPlatform(page, '팬더티비'), true);
  await platformButton(page, '치지직').click();
  await page.waitForFunction((k) => JSON.parse(localStorage.getItem(k)).config.platform === 'chzzk', `tallybird:payout:v1@${member}`);
  // Without a reload the other window holds that change, and its own next change (a new workspace) keeps it.
  assert.equal(await chosenPlatform(other, '치지직'), true);
  await other.locator('.top-bar .workspace').click();
  const sheet = other.getByRole('dialog', { name: '작업공간' });
  await sheet.getByLabel('새 작업공간').fill('C팀');
  await sheet.getByRole('button', { name: '만들고 열기' }).click();
  await sheet.waitFor({ state: 'hidden' });
  const meta = await stored(other, `tallybird:workspaces:v1@${member}`);
  assert.deepEqual(meta.list.map((w) => w.name), ['기본', 'C팀']);
  assert.equal(JSON.parse(meta.others.main).config.platform, 'chzzk');
  // And back in the first window, the new workspace is open there too.
  await page.waitForFunction(() => document.querySelector('.top-bar .workspace')?.textContent === 'C팀');
  assert.deepEqual(problems, []);
  assert.deepEqual(otherProblems, []);
  await page.close();
  await other.close();
});
