// Several workspaces end to end against `tallybird serve`, on planted members
// (signing in is not the subject here): each workspace keeps its own settings
// across switching and a reload; the settings file exported by the page opens
// with `tallybird settings open` and with Python's cryptography, a file sealed
// by Python is imported on another account after the confirmation, and files
// that cannot open say why and change nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checkAxe, chosenPlatform, cli, plantMember, root, toFileQuestion, useHarness } from './harness.mjs';

const h = useHarness();
const PASSWORD = '설정 파일 비밀번호 2027';
const checker = join(root, 'scripts/settings_file_check.py');
const work = mkdtempSync(join(tmpdir(), 'tb-workspaces-'));
const env = { ...process.env, TALLYBIRD_PASSWORD: PASSWORD };
const FILE_BUNDLE = JSON.stringify({
  v: 2,
  active: 'b',
  list: [
    { id: 'a', name: '기본' },
    { id: 'b', name: 'B팀' },
    { id: 'c', name: 'C팀' },
  ],
  states: {},
});

const topButton = (page) => page.locator('.top-bar .workspace');

async function openWorkspaces(page) {
  await topButton(page).click();
  const sheet = page.getByRole('dialog', { name: '작업공간' });
  await sheet.waitFor();
  return sheet;
}

async function shows(page, name) {
  await page.waitForFunction((n) => document.querySelector('.top-bar .workspace')?.textContent === n, name);
}

async function names(sheet) {
  return sheet.locator('.workspace-name').allTextContents();
}

test('workspaces: add, switch, rename and remove, each keeping its own settings across a reload', async () => {
  const { page, problems } = await h.openPage('/app');
  await plantMember(page, 'ws-a', null);
  await page.reload();
  await toFileQuestion(page, '치지직');

  let sheet = await openWorkspaces(page);
  assert.equal(await sheet.getByRole('button', { name: /지우기$/ }).count(), 0, 'one workspace cannot be removed');
  await sheet.getByLabel('새 작업공간').fill('B팀');
  await sheet.getByLabel('새 작업공간').press('Enter');
  await sheet.waitFor({ state: 'hidden' });
  await shows(page, 'B팀');
  // A new workspace starts from the default settings; the file question is not reached yet.
  assert.equal(await chosenPlatform(page, '치지직'), false);
  await toFileQuestion(page, '팬더티비');

  sheet = await openWorkspaces(page);
  await checkAxe(page, 'workspace sheet');
  await sheet.getByRole('button', { name: '기본', exact: true }).click();
  await shows(page, '기본');
  assert.equal(await chosenPlatform(page, '치지직'), true);

  sheet = await openWorkspaces(page);
  await sheet.getByRole('button', { name: 'B팀 이름 바꾸기' }).click();
  await sheet.getByLabel('B팀 새 이름').fill('  B크루 ');
  await sheet.getByRole('button', { name: '저장' }).click();
  await sheet.getByRole('button', { name: 'B크루', exact: true }).waitFor();

  await page.reload();
  await shows(page, '기본');
  sheet = await openWorkspaces(page);
  assert.deepEqual(await names(sheet), ['기본', 'B크루']);
  await sheet.getByRole('button', { name: '기본 지우기' }).click();
  await sheet
    .getByText('기본 작업공간을 지우면 요율 · 계좌 · 엔터 · 시즌 확정 기록이 함께 지워져요. 다른 작업공간이 열려요', { exact: true })
    .waitFor();
  await checkAxe(page, 'remove question');
  await sheet.locator('.workspace-remove').getByRole('button', { name: '지우기' }).click();
  await shows(page, 'B크루');
  assert.deepEqual(await names(sheet), ['B크루']);
  assert.equal(await sheet.getByRole('button', { name: /지우기$/ }).count(), 0);
  await page.keyboard.press('Escape');
  assert.equal(await chosenPlatform(page, '팬더티비'), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the exported settings file opens with the command line and with Python', async () => {
  const { page, problems } = await h.openPage('/app');
  await plantMember(page, 'ws-a', null);
  await page.reload();
  let sheet = await openWorkspaces(page);
  for (const name of ['C팀', 'D팀']) {
    await sheet.getByLabel('새 작업공간').fill(name);
    await sheet.getByRole('button', { name: '만들고 열기' }).click();
    await shows(page, name);
    sheet = await openWorkspaces(page);
  }
  await sheet.getByRole('button', { name: '파일로 내보내기' }).click();
  await sheet.getByText('작업공간 3개의 요율 · 계좌 · 엔터를 비밀번호로 잠가 파일 하나로 저장해요.').waitFor();
  await sheet.getByLabel('파일 비밀번호 (10자 이상)').fill('짧아요');
  await sheet.getByText('10자 이상으로 정해 주세요').waitFor();
  await sheet.getByLabel('파일 비밀번호 (10자 이상)').fill(PASSWORD);
  await sheet.getByLabel('한 번 더').fill(PASSWORD);
  await checkAxe(page, 'settings export form');
  const download = page.waitForEvent('download');
  await sheet.getByRole('button', { name: '잠가서 저장' }).click();
  const file = await download;
  assert.match(file.suggestedFilename(), /^정산설정_\d{4}-\d{2}-\d{2}\.json$/);
  await sheet.getByText(`${file.suggestedFilename()} 을(를) 저장했어요. 다른 기기에서 「파일에서 가져오기」로 열어요`).waitFor();
  const path = join(work, 'exported.json');
  await file.saveAs(path);

  const byCli = JSON.parse(execFileSync(cli, ['settings', 'open', path], { env, input: '' }).toString());
  assert.deepEqual(
    byCli.list.map((w) => w.name),
    ['B크루', 'C팀', 'D팀'],
  );
  assert.equal(byCli.list.find((w) => w.id === byCli.active).name, 'D팀');
  assert.equal(Object.keys(byCli.states).length, 3, 'every workspace carries its state');
  const byPython = execFileSync('python3', [checker, 'open', path], { env }).toString().trim();
  assert.deepEqual(JSON.parse(byPython), byCli);
  assert.deepEqual(problems, []);
  await page.close();
});

/** Chooses a file in the import form and, given a password, opens it. */
async function importFile(sheet, path, password) {
  await sheet.locator('#settings-import-file').setInputFiles(path);
  if (password === null) return;
  await sheet.getByLabel('파일 비밀번호', { exact: true }).fill(password);
  await sheet.getByRole('button', { name: '열기', exact: true }).click();
}

test('a file sealed by Python is imported on another account after the confirmation', async () => {
  const { page, problems } = await h.openPage('/app');
  await plantMember(page, 'ws-b', null);
  await page.reload();
  await shows(page, '기본');
  const path = join(work, '정산설정_python.json');
  writeFileSync(path, execFileSync('python3', [checker, 'seal'], { env, input: FILE_BUNDLE }));

  const sheet = await openWorkspaces(page);
  await sheet.getByRole('button', { name: '파일에서 가져오기' }).click();
  await importFile(sheet, path, null);
  await sheet.getByRole('button', { name: '정산설정_python.json · 작업공간 3개' }).waitFor();
  await sheet.getByLabel('파일 비밀번호', { exact: true }).fill(PASSWORD);
  await sheet.getByRole('button', { name: '열기', exact: true }).click();
  await sheet.getByText('지금 작업공간 1개를 이 파일의 작업공간 3개(기본, B팀, C팀)로 바꿔요. 지금 설정은 남지 않아요.').waitFor({ timeout: 60_000 });
  await checkAxe(page, 'import confirmation');
  await sheet.getByRole('button', { name: '바꾸기', exact: true }).click();
  await sheet.getByText('작업공간 3개를 가져왔어요').waitFor();
  await shows(page, 'B팀');
  assert.deepEqual(await names(sheet), ['기본', 'B팀', 'C팀']);
  await page.reload();
  await shows(page, 'B팀');
  assert.deepEqual(problems, []);
  await page.close();
});

test('files that cannot open say why and change nothing', async () => {
  const good = JSON.parse(execFileSync('python3', [checker, 'seal'], { env, input: FILE_BUNDLE }).toString());
  const tampered = Buffer.from(good.ciphertext, 'base64');
  tampered[20] ^= 1;
  const text = JSON.stringify(good, null, 2);
  const cases = [
    ['wrong password', good, '다른 비밀번호 12345', '비밀번호가 맞지 않아요'],
    ['999 iterations', { ...good, kdf: { ...good.kdf, iter: 999 } }, PASSWORD, '파일을 읽지 못했어요. 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)'],
    ['15-byte salt', { ...good, kdf: { ...good.kdf, salt: Buffer.alloc(15, 7).toString('base64') } }, PASSWORD, '파일을 읽지 못했어요. 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 600000회)'],
    ['tampered ciphertext', { ...good, ciphertext: tampered.toString('base64') }, PASSWORD, '비밀번호가 맞지 않아요'],
    ['truncated', text.slice(0, text.length / 2), null, 'truncated.json: 파일을 읽지 못했어요. 원래 오류: 파일이 중간에 끊겼어요'],
    ['another program', { name: 'x', version: '1.0.0' }, null, 'another program.json: Tallybird 설정 파일이 아니에요'],
  ];
  const { page, problems } = await h.openPage('/app');
  await plantMember(page, 'ws-b', null);
  await page.reload();
  await shows(page, 'B팀');
  const sheet = await openWorkspaces(page);
  await sheet.getByRole('button', { name: '파일에서 가져오기' }).click();
  for (const [name, content, password, error] of cases) {
    const path = join(work, `${name}.json`);
    writeFileSync(path, typeof content === 'string' ? content : JSON.stringify(content));
    await importFile(sheet, path, password);
    await sheet.getByRole('alert').filter({ hasText: error }).waitFor({ timeout: 60_000 });
    assert.equal(await sheet.getByText(/로 바꿔요\. 지금 설정은 남지 않아요\./).count(), 0, name);
  }
  await checkAxe(page, 'import refusal');
  assert.deepEqual(await names(sheet), ['기본', 'B팀', 'C팀']);
  await shows(page, 'B팀');
  assert.deepEqual(problems, []);
  await page.close();
});
