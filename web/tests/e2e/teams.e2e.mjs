// Teams end to end against `tallybird serve`, each member in a browser of
// their own: the owner makes a team from books holding an expense, invites a
// staff member and a manager; the staff member joins with the code typed
// loosely, the manager through the link; refusals (wrong code, another
// e-mail, expired, used); staff never receive the private part and their
// saves leave it untouched; the owner demotes, removes and deletes the team.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { artifacts, checkAxe, overviewWithFiles, platformButton, root, signUpWithVault, useHarness, WAIT_MS } from './harness.mjs';

const h = useHarness({}, { args: ['--dev-mailbox'], dataDir: true });
const PASSWORD = '팀 보관 비밀번호 2027';
const EXPENSE = { label: '장비 대여', amount: 345678 };
let browser;
const people = {};

before(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await browser?.close();
});

async function badgeSays(page, text) {
  await page.waitForFunction((t) => document.querySelector('[data-testid="account-badge"]')?.textContent === t, text, { timeout: 60_000 });
}

/** The account sheet an invitation link opened by itself. */
async function linkOpensAccount(page, hash) {
  await page.goto(`${h.baseUrl}/app${hash}`);
  const sheet = page.getByRole('dialog', { name: '계정' });
  await sheet.waitFor();
  return sheet;
}

async function openAccount(page) {
  const sheet = page.getByRole('dialog', { name: '계정' });
  if (!(await sheet.isVisible())) await page.locator('.top-bar .account').click();
  await sheet.waitFor();
  return sheet;
}

/** A member in a browser of their own: signed in by e-mail code, vault made (with a stored state when given). */
async function member(name, email, state = null) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  const problems = [];
  page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
  const id = await signUpWithVault(h, page, email, PASSWORD, state);
  people[name] = { context, page, id, email, problems };
  return people[name];
}

/** A backend call with the member's own session, as the page's client makes it. */
function backend(page, path, body = {}) {
  return page.evaluate(
    async ({ path, body }) => {
      const s = JSON.parse(localStorage.getItem('sb-tallybird-auth-token'));
      const r = await fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${s.access_token}` }, body: JSON.stringify(body) });
      return { status: r.status, json: await r.json() };
    },
    { path, body },
  );
}

/** Waits until the team's shared row has moved past a revision. */
async function teamRowPasses(page, teamId, rev) {
  for (let i = 0; ; i++) {
    const now = (await backend(page, '/api/db/teams/select', { id: teamId })).json[0];
    if (now.rev > rev) return now;
    assert.ok(i < 60, `the team row stayed at revision ${rev}`);
    await page.waitForTimeout(500);
  }
}

/** Changes the books: another platform on the platform question (going back to it when past it). */
async function choosePlatform(page, label) {
  const question = page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' });
  if (!(await question.isVisible())) await page.getByRole('button', { name: '이전' }).click();
  await platformButton(page, label).click();
  await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
}

function teamHeading(sheet, role) {
  return sheet.getByRole('heading', { name: role ? `팀 · 내 역할 ${role}` : '팀', exact: true });
}

/** The owner's invitation: the one-time code and the link shown once. */
async function invite(sheet, email, role) {
  await sheet.getByRole('radio', { name: role }).check();
  await sheet.getByLabel('그 사람이 로그인할 이메일').fill(email);
  const shown = sheet.getByTestId('invite-code');
  const previous = (await shown.count()) ? await shown.textContent() : null;
  await sheet.getByRole('button', { name: '초대 만들기' }).click();
  await sheet.getByText(`${email}님 초대를 만들었어요`, { exact: false }).waitFor();
  await sheet.page().waitForFunction((old) => document.querySelector('[data-testid="invite-code"]')?.textContent !== old, previous);
  const code = (await shown.textContent()).trim();
  const link = await sheet.getByTestId('invite-link').inputValue();
  assert.match(code, /^([0-9A-Z]{4}-){6}[0-9A-Z]{2}$/);
  const match = /#join=([0-9a-f-]{36})\.([0-9A-Z]{26})$/.exec(link);
  assert.ok(match, link);
  assert.equal(match[2], code.replaceAll('-', ''));
  return { code, id: match[1], hash: `#join=${match[1]}.${match[2]}` };
}

/** The code as a person might type it: lower case, spaces for dashes, the letter O for zero. */
function typedLoosely(code) {
  return code.toLowerCase().replaceAll('-', ' ').replaceAll('0', 'O');
}

/** The server's own database, for what a browser cannot do: let an invitation grow old. */
function sqlite(sql) {
  return execFileSync('sqlite3', [databasePath(), sql], { encoding: 'utf8' });
}

let dbFile = null;
function databasePath() {
  if (dbFile) return dbFile;
  const args = h.server.spawnargs;
  const data = args[args.indexOf('--data') + 1];
  const found = readdirSync(data).find((f) => /\.(db|sqlite3?)$/.test(f));
  assert.ok(found, `no database in ${data}`);
  return (dbFile = join(data, found));
}

let staffInvite;
let managerInvite;

test('the owner turns the books into a team and invites a staff member and a manager', async () => {
  const owner = await member('owner', 'owner.team@crew.kr', { enabled: true, config: { platform: 'panda', season: '봄 시즌', defaultRatePct: 50, expenses: [EXPENSE] } });
  const sheet = await openAccount(owner.page);
  await teamHeading(sheet, null).waitFor();
  await sheet.getByRole('button', { name: '팀 만들기 (대표)' }).click();
  await sheet.getByText('지금 이 기기의 설정(작업공간 전부)으로 팀을 만들어요. 이후 고친 내용은 팀에 저장돼요').waitFor();
  await sheet.getByRole('button', { name: '팀 만들기', exact: true }).click();
  await teamHeading(sheet, '대표').waitFor({ timeout: 60_000 });
  await sheet.getByText('대표 · 관리자는 운영 지출 · 이익까지 봐요. 실무자에게는 그 부분이 잠겨 있어요.').waitFor();
  await badgeSays(owner.page, '계정에 저장됨');

  staffInvite = await invite(sheet, 'staff.team@crew.kr', '실무자');
  managerInvite = await invite(sheet, 'manager.team@crew.kr', '관리자 (지출 · 이익도)');
  const sent = sheet.getByRole('list', { name: '보낸 초대' });
  await sent.getByText('실무자 초대 ·', { exact: false }).waitFor();
  await sent.getByText('관리자 초대 ·', { exact: false }).waitFor();
  await checkAxe(owner.page, 'team section of the owner');
  await owner.page.screenshot({ path: join(process.cwd(), '../build/artifacts/team-owner.png') }).catch(() => undefined);
  assert.deepEqual(owner.problems, []);
});

test('join refusals: a wrong code, another e-mail, an expired and a used invitation', async () => {
  const outsider = await member('outsider', 'outsider.team@crew.kr');
  // A link meant for someone else: nothing addressed to this account.
  const sheet = await linkOpensAccount(outsider.page, staffInvite.hash);

  await sheet.getByText('초대 링크로 열었는데 이 계정(이메일)으로 온 초대가 없어요.', { exact: false }).waitFor();
  // The server refuses the invitation's id and proof from another account too.
  const proof = await backend(outsider.page, '/api/rpc/accept_team_invite', { p_id: staffInvite.id, p_proof: '0'.repeat(64), p_team_key: 'x' });
  assert.equal(proof.status, 404);

  // An invitation past its seven days is no longer offered.
  const owner = people.owner;
  const ownerSheet = await openAccount(owner.page);
  const late = await invite(ownerSheet, 'outsider.team@crew.kr', '실무자');
  sqlite(`UPDATE team_invites SET expires_at = '2000-01-01T00:00:00.000Z' WHERE id = '${late.id}'`);
  await outsider.page.keyboard.press('Escape');
  const again = await linkOpensAccount(outsider.page, late.hash);
  await again.getByText('초대 링크로 열었는데 이 계정(이메일)으로 온 초대가 없어요.', { exact: false }).waitFor();
  assert.equal((await backend(outsider.page, '/api/rpc/my_team_invites')).json.length, 0);

  // A wrong code of the right shape opens nothing.
  const fresh = await invite(ownerSheet, 'outsider.team@crew.kr', '실무자');
  await outsider.page.reload();
  const joinSheet = await openAccount(outsider.page);
  const field = joinSheet.getByLabel('받은 초대 코드');
  await field.fill('');
  const join = joinSheet.getByRole('button', { name: '팀에 들어가기' });
  assert.ok(await join.isDisabled(), 'a blank code cannot be sent');
  await field.fill(fresh.code.replace(/^./, (c) => (c === 'A' ? 'B' : 'A')));
  await join.click();
  await joinSheet.getByRole('alert').filter({ hasText: '초대 코드가 맞지 않아요' }).waitFor({ timeout: 30_000 });
  await checkAxe(outsider.page, 'join form with a refusal');

  // Used once: joined, left, and the same link no longer offers it.
  await field.fill(fresh.code);
  await join.click();
  await teamHeading(joinSheet, '실무자').waitFor({ timeout: 60_000 });
  await joinSheet.getByRole('button', { name: '팀에서 나가기' }).click();
  await joinSheet.getByRole('button', { name: '나가기', exact: true }).click();
  await teamHeading(joinSheet, null).waitFor({ timeout: 60_000 });
  await outsider.page.keyboard.press('Escape');
  const used = await linkOpensAccount(outsider.page, fresh.hash);
  await used.getByText('초대 링크로 열었는데 이 계정(이메일)으로 온 초대가 없어요.', { exact: false }).waitFor();
  await outsider.context.close();
});

test('staff join with the code typed loosely, never receive the private part, and their saves leave it untouched', async () => {
  const staff = await member('staff', 'staff.team@crew.kr');
  const sheet = await openAccount(staff.page);
  await sheet.getByText('owner.team@crew.kr님이 실무자로 초대했어요', { exact: false }).waitFor();
  await sheet.getByLabel('받은 초대 코드').fill(typedLoosely(staffInvite.code));
  await sheet.getByRole('button', { name: '팀에 들어가기' }).click();
  await teamHeading(sheet, '실무자').waitFor({ timeout: 60_000 });
  await sheet.getByText('실무자는 지급 계산 · 이체 목록은 같이 쓰고, 운영 지출 · 회사 이익은 볼 수 없어요.').waitFor();
  await sheet.getByRole('button', { name: '팀에서 나가기' }).waitFor();
  await checkAxe(staff.page, 'team section of staff');

  // The shared books arrived; the expense did not.
  const stored = await staff.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), staff.id);
  assert.match(stored, /봄 시즌/);
  assert.doesNotMatch(stored, /345678|장비 대여/);
  const membership = (await backend(staff.page, '/api/rpc/my_team_membership')).json[0];
  assert.equal(membership.role, 'staff');
  assert.equal(membership.private_key, null);
  assert.deepEqual((await backend(staff.page, '/api/db/team_private/select', { team_id: membership.team_id })).json, []);

  // A save by staff moves the shared row only.
  const owner = people.owner;
  const before = (await backend(owner.page, '/api/db/team_private/select', { team_id: membership.team_id })).json[0];
  const teamBefore = (await backend(owner.page, '/api/db/teams/select', { id: membership.team_id })).json[0];
  await staff.page.keyboard.press('Escape');
  await choosePlatform(staff.page, '치지직');
  await teamRowPasses(owner.page, membership.team_id, teamBefore.rev);
  const afterward = (await backend(owner.page, '/api/db/team_private/select', { team_id: membership.team_id })).json[0];
  assert.deepEqual(afterward, before);
  const writes = (await backend(owner.page, '/api/db/team_writes/select', { team_id: membership.team_id })).json;
  assert.equal(writes[0].email, 'staff.team@crew.kr');

  // The owner's next opening has the staff member's change and still the expense.
  await owner.page.reload();
  await badgeSays(owner.page, '계정에 저장됨');
  const ownerState = await owner.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), owner.id);
  assert.match(ownerState, /chzzk/);
  assert.match(ownerState, /345678/);
  assert.deepEqual(staff.problems, []);
});

test('the manager joins through the link; the owner sees the roles, demotes the manager and removes the staff member', async () => {
  const manager = await member('manager', 'manager.team@crew.kr');
  const sheet = await linkOpensAccount(manager.page, managerInvite.hash);
  const prefilled = managerInvite.code.replaceAll('-', '');
  await manager.page.waitForFunction((code) => document.querySelector('input[id^="join-code-"]')?.value === code, prefilled);
  await sheet.getByRole('button', { name: '팀에 들어가기' }).click();
  await teamHeading(sheet, '관리자').waitFor({ timeout: 60_000 });
  const managerState = await manager.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), manager.id);
  assert.match(managerState, /345678/, 'a manager opens the private part');

  // Two members saving at once: the later one meets the conflict, and keeping theirs loses nothing.
  const owner = people.owner;
  await manager.page.keyboard.press('Escape');
  const teamId = (await backend(owner.page, '/api/rpc/my_team_membership')).json[0].team_id;
  const rev = (await backend(owner.page, '/api/db/teams/select', { id: teamId })).json[0].rev;
  await choosePlatform(owner.page, '유튜브');
  await teamRowPasses(owner.page, teamId, rev);
  await choosePlatform(manager.page, 'SOOP(숲)');
  await badgeSays(manager.page, '다른 기기와 다름');
  const conflict = await openAccount(manager.page);
  await conflict.getByText('팀의 다른 사람이나 다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?').waitFor();
  await checkAxe(manager.page, 'team conflict choice');
  await conflict.getByRole('button', { name: '이 기기 것으로 덮어쓰기' }).click();
  await badgeSays(manager.page, '계정에 저장됨');
  await teamHeading(conflict, '관리자').waitFor();
  await manager.page.keyboard.press('Escape');

  await owner.page.reload();
  await badgeSays(owner.page, '계정에 저장됨');
  const ownerState = await owner.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), owner.id);
  assert.match(ownerState, /"platform":"soop"/);
  assert.match(ownerState, /345678/);
  const ownerSheet = await openAccount(owner.page);
  const roster = ownerSheet.getByRole('list', { name: '팀 사람' });
  for (const [email, role] of [
    ['owner.team@crew.kr', '대표'],
    ['staff.team@crew.kr', '실무자'],
    ['manager.team@crew.kr', '관리자'],
  ])
    await roster.getByRole('listitem').filter({ hasText: email }).getByText(role, { exact: true }).waitFor();
  await ownerSheet.getByText('실무자를 관리자로 올리려면 내보낸 뒤 관리자로 다시 초대해 주세요.', { exact: false }).waitFor();
  // Every member's saves are listed, newest first: the manager's kept copy above the staff member's change.
  const saves = ownerSheet.getByRole('list', { name: '최근 저장' }).getByRole('listitem');
  await saves.first().waitFor();
  const saved = await saves.allTextContents();
  const managerAt = saved.findIndex((t) => t.startsWith('manager.team@crew.kr'));
  const staffAt = saved.findIndex((t) => t.startsWith('staff.team@crew.kr'));
  assert.ok(managerAt >= 0 && staffAt > managerAt, saved.join(' / '));
  assert.match(saved[managerAt], /\d+월 \d+일 \d\d:\d\d · \d+번째 저장$/);
  await ownerSheet.screenshot({ path: join(artifacts, 'team-saves.png') }).catch(() => undefined);
  assert.equal(await roster.getByRole('button', { name: 'staff.team@crew.kr 실무자로' }).count(), 0, 'only managers can be demoted');

  await roster.getByRole('button', { name: 'manager.team@crew.kr 실무자로' }).click();
  await ownerSheet.getByText('manager.team@crew.kr님을 실무자로 내리면 운영 지출 · 이익을 더 못 봐요').waitFor();
  await checkAxe(owner.page, 'demote confirmation');
  await ownerSheet.getByRole('button', { name: '실무자로 내리기' }).click();
  await roster.getByRole('listitem').filter({ hasText: 'manager.team@crew.kr' }).getByText('실무자', { exact: true }).waitFor();
  const demoted = (await backend(manager.page, '/api/rpc/my_team_membership')).json[0];
  assert.equal(demoted.role, 'staff');
  assert.equal(demoted.private_key, null, 'the private key goes with the role');
  // The print dialog is answered by the test; the print view stays until "afterprint".
  await manager.page.addInitScript(() => {
    window.print = () => {
      window.__printed = (window.__printed ?? 0) + 1;
    };
  });
  await manager.page.reload();
  const managerSheet = await openAccount(manager.page);
  await teamHeading(managerSheet, '실무자').waitFor({ timeout: 60_000 });
  const afterDemotion = await manager.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), manager.id);
  assert.doesNotMatch(afterDemotion, /345678/, 'the next opening shows the shared part only');
  // Their overview of a season shows the payout, not the company's profit.
  await manager.page.keyboard.press('Escape');
  const question = manager.page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' });
  if (!(await question.isVisible())) await manager.page.getByRole('button', { name: '이전' }).click();
  await overviewWithFiles(manager.page, join(root, 'tests/fixtures/examples/season_payees.csv'));
  const hero = manager.page.locator('.hero-card');
  await hero.getByText('실무자 계정이라 운영 지출 · 회사 이익은 대표 · 관리자만 봐요').waitFor();
  assert.equal(await hero.getByRole('heading', { name: /회사 이익/ }).count(), 0);
  // Their printed season summary has the payout and no expense or profit line.
  await manager.page.getByRole('button', { name: '집계 인쇄 · PDF' }).click();
  await manager.page.waitForFunction(() => window.__printed === 1);
  const pdf = join(artifacts, 'team-staff-print-all.pdf');
  await manager.page.pdf({ path: pdf, preferCSSPageSize: true });
  const printedText = execFileSync('pdftotext', ['-raw', pdf, '-'], { encoding: 'utf8' });
  assert.match(printedText, /정산 집계/);
  assert.match(printedText, /BJ 지급 \(세전\)/);
  for (const word of ['회사 이익', '이익률', '운영 지출']) assert.ok(!printedText.includes(word), `a staff print shows ${word}`);
  await manager.page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await manager.page.locator('#print-layer .print-view').waitFor({ state: 'detached' });

  await roster.getByRole('button', { name: 'staff.team@crew.kr 내보내기' }).click();
  await ownerSheet.getByText('staff.team@crew.kr님을 팀에서 내보내면 팀 설정을 더 못 열어요').waitFor();
  await ownerSheet.getByRole('button', { name: '내보내기', exact: true }).click();
  await roster.getByRole('listitem').filter({ hasText: 'staff.team@crew.kr' }).waitFor({ state: 'detached' });

  const staff = people.staff;
  await staff.page.reload();
  const staffSheet = await openAccount(staff.page);
  await staffSheet.getByText('팀에서 빠져서 팀에 들어가기 전 설정으로 돌아왔어요').waitFor({ timeout: 60_000 });
  await teamHeading(staffSheet, null).waitFor();

  // Management by someone who is not the owner changes nothing.
  const refused = await backend(manager.page, '/api/db/team_members/delete', { team_id: teamId, user_id: owner.id });
  assert.deepEqual(refused.json, []);
});

test('the owner deletes the team after typing the word and keeps its books', async () => {
  const owner = people.owner;
  const sheet = await openAccount(owner.page);
  await sheet.getByRole('button', { name: '팀 지우기' }).click();
  const remove = sheet.getByRole('button', { name: '팀 지우기' });
  assert.ok(await remove.isDisabled());
  await sheet.getByLabel('지우려면 「지우기」라고 쳐 주세요').fill('지우 기');
  assert.ok(await remove.isDisabled(), 'a space inside the word does not count');
  await sheet.getByLabel('지우려면 「지우기」라고 쳐 주세요').fill('  지우기 ');
  await checkAxe(owner.page, 'team delete form');
  await remove.click();
  await teamHeading(sheet, null).waitFor({ timeout: 60_000 });
  await sheet.getByRole('button', { name: '팀 만들기 (대표)' }).waitFor();
  const state = await owner.page.evaluate((id) => localStorage.getItem(`tallybird:payout:v1@${id}`), owner.id);
  assert.match(state, /345678/);
  assert.match(state, /"platform":"soop"/);
  const manager = people.manager;
  await manager.page.reload();
  const managerSheet = await openAccount(manager.page);
  await teamHeading(managerSheet, null).waitFor({ timeout: 60_000 });
  for (const p of Object.values(people)) await p.context.close().catch(() => undefined);
});
