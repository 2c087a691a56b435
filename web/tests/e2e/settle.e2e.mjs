// The settle screen end to end: the questions from a fresh start to the
// overview on a CSV season and a workbook season, every file blocker, the
// column roles, skipping a question, a member's answers kept across a reload,
// the ZIP checked against the engine's own figures, markup in donation files
// shown as text, keyboard use, and axe-core on every screen met.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifacts, checkAxe, cli, focusLandsOn, overviewWithFiles, pickFiles, plantMember, platformButton, root, toFileQuestion, useHarness } from './harness.mjs';

const h = useHarness();
const fixtures = join(root, 'tests/fixtures');
const csvSeason = [join(fixtures, 'import/3회차 후원내역.csv'), join(fixtures, 'import/4회차 후원내역.csv')];
const workbook = join(fixtures, 'import/weflab_totals.xlsx');
const donations = join(fixtures, 'web/donations.csv');
const HEADER = '후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n';
const csv = (name, text) => ({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
const MEMBER = 'member-e2e';

const question = (page) => page.locator('.flow-question');
const primary = (page) => page.locator('.flow-footer button.primary');

/** Presses the primary button until the overview shows, checking each question screen once. */
async function throughQuestions(page, seen) {
  for (let i = 0; i < 20; i++) {
    if (await page.getByRole('heading', { name: '입력' }).isVisible()) return;
    const q = await question(page).textContent();
    if (!seen.has(q)) {
      seen.add(q);
      await checkAxe(page, q);
    }
    const before = q;
    await primary(page).click();
    await page.waitForFunction((b) => document.querySelector('.flow-question')?.textContent !== b, before);
  }
  throw new Error('the questions never ended');
}

async function signIn(page, state) {
  await plantMember(page, MEMBER, state);
}

async function signOut(page) {
  await page.evaluate(() => localStorage.clear());
}

test('fresh start to the overview: a CSV season and a workbook season', async () => {
  for (const [files, platform, shot] of [
    [csvSeason, '팬더티비', 'web-settle-csv'],
    [workbook, 'SOOP(숲)', 'web-settle-workbook'],
  ]) {
    const { page, problems } = await h.openPage('/app');
    const seen = new Set();
    await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
    // The question holds the focus on arrival.
    await focusLandsOn(page, '어느 플랫폼 방송을 정산할까요?');
    await checkAxe(page, 'platform question');
    await toFileQuestion(page, platform);
    assert.equal(await page.getByText('후원 파일을 먼저 올려 주세요').count(), 1);
    assert.equal(await primary(page).isDisabled(), true);
    await checkAxe(page, 'file question');
    await pickFiles(page, files);
    await page.getByText(/^✓ 자동 분석 완료 · 후원 \d/).waitFor();
    await page.screenshot({ path: join(artifacts, `${shot}-file.png`), fullPage: true });
    await checkAxe(page, 'file question with a file');
    await throughQuestions(page, seen);
    const rows = page.locator('.input-row');
    assert.ok((await rows.count()) >= 3, 'input list rows');
    assert.match(await page.locator('[data-step=file] .input-summary').textContent(), /후원 \d/);
    await page.getByText(/^파일 \d+개를 ZIP 하나로 받아요$/).waitFor();
    await page.screenshot({ path: join(artifacts, `${shot}-overview.png`), fullPage: true });
    await checkAxe(page, 'overview');
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('every file blocker holds the file question with its text; the overview shows an unusable file', async () => {
  const cases = [
    ['no file', null, null, '후원 파일을 먼저 올려 주세요'],
    ['empty', '팬더티비', csv('빈.csv', '\n\n'), '파일이 비어 있어요. 플랫폼에서 후원 내역을 다시 받아 올려 주세요'],
    ['header only', '팬더티비', csv('제목만.csv', HEADER), '제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요'],
    ['no amount column', '팬더티비', csv('금액없음.csv', '후원시간,후원 아이디(닉네임),참여BJ\n2026-10-03 20:01:12,a(가),하늘\n'), /^후원자와 금액 칸을 찾지 못했어요/],
    // Loading a stream-donation file picks its platform; this blocker comes when the operator switches afterwards.
    // The unit mismatch cannot be reached through the platform choices (each preset brings its own unit, and a
    // stream-donation file under a won platform keeps only its won rows); the core's session cases cover it.
    ['stream donation of another platform', '팬더티비', join(fixtures, 'import/streamdonate.csv'), /^이 스트림 도네이트 파일은 팬더티비 후원 파일이에요\. 지금 플랫폼\(치지직\)에는 넣을 후원이 없어요/, '치지직'],
  ];
  for (const [name, platform, file, text, switchTo] of cases) {
    const { page } = await h.openPage('/app');
    if (platform) await toFileQuestion(page, platform);
    else await toFileQuestion(page);
    if (file) {
      await pickFiles(page, file);
      await page.locator('.file-chip').waitFor();
    }
    if (switchTo) {
      await page.getByRole('button', { name: '이전' }).click();
      await platformButton(page, switchTo).click();
      await page.getByRole('heading', { name: '시즌 이름을 정해 주세요' }).waitFor();
      await page.getByRole('button', { name: '이전' }).click();
      await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
    }
    const blocker = page.locator('.flow-footer .blocker');
    await blocker.waitFor().catch(async () => {
      await page.screenshot({ path: join(artifacts, `web-settle-blocker-${name.replace(/ /g, '-')}.png`), fullPage: true });
      throw new Error(`${name}: no blocker under the file question`);
    });
    if (typeof text === 'string') assert.equal(await blocker.textContent(), text, name);
    else assert.match(await blocker.textContent(), text, name);
    assert.equal(await primary(page).isDisabled(), true, name);
    if (name === 'header only') {
      await page.getByRole('button', { name: '한눈에 보기' }).first().click();
      await page.getByRole('heading', { name: '이 파일로는 정산할 수 없어요' }).waitFor();
      await page.screenshot({ path: join(artifacts, 'web-settle-unusable.png'), fullPage: true });
      await checkAxe(page, 'overview of an unusable file');
    }
    await page.close();
  }
});

test('a choice made after loading several round files keeps every row', async () => {
  // The rows of merged files are read again on every choice, long after the files were sent to the core.
  const { page } = await h.openPage('/app');
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, csvSeason);
  await page.getByText(/^✓ 자동 분석 완료 · 후원 \d/).waitFor();
  const detection = page.locator('.detection');
  const before = await detection.textContent();
  assert.match(before, /[1-9]\d*개 그룹/);
  const unassigned = page.getByRole('checkbox', { name: '주인 없는 후원 포함' });
  await unassigned.check();
  await unassigned.uncheck();
  await page.waitForFunction((b) => document.querySelector('.detection')?.textContent === b, before);
  assert.equal(await page.locator('.flow-footer .blocker').count(), 0);
  await page.close();
});

test('giving a header the amount role takes it from the header that had it', async () => {
  const { page } = await h.openPage('/app');
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, donations);
  await page.getByRole('button', { name: '열 인식 바꾸기' }).click();
  const roleOf = (header) => page.getByRole('combobox', { name: `${header} 열의 뜻` });
  assert.equal(await roleOf('후원하트').inputValue(), 'amount');
  await checkAxe(page, 'mapping editor');
  await roleOf('하트점수').selectOption('amount');
  assert.equal(await roleOf('하트점수').inputValue(), 'amount');
  assert.equal(await roleOf('후원하트').inputValue(), 'passthrough');
  await page.getByRole('button', { name: '적용' }).click();
  await page.getByText('직접 지정한 열 인식').waitFor();
  assert.match(await page.locator('.detection').textContent(), /하트점수/);
  // Back to the automatic roles.
  await page.getByRole('button', { name: '열 인식 바꾸기' }).click();
  await page.getByRole('button', { name: '기본 자동 인식' }).click();
  await page.getByText('자동 인식 완료').waitFor();
  await page.close();
});

test('"나중에 할게요" moves on without answering; the skipped step still asks to be checked', async () => {
  const { page } = await h.openPage('/app');
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, donations);
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  await primary(page).click();
  await page.getByRole('heading', { name: '시즌 이름을 정해 주세요' }).waitFor();
  await focusLandsOn(page, '시즌 이름을 정해 주세요');
  assert.match(await page.locator('.flow-progress').textContent(), /^\d+ \/ \d+$/);
  await page.getByRole('button', { name: '나중에 할게요' }).click();
  await page.waitForFunction(() => document.querySelector('.flow-question')?.textContent !== '시즌 이름을 정해 주세요');
  await page.getByRole('button', { name: '이전' }).click();
  await page.getByRole('heading', { name: '시즌 이름을 정해 주세요' }).waitFor();
  await page.locator('.flow-top').getByRole('button', { name: '한눈에 보기' }).click();
  const season = page.locator('[data-step=season]');
  await season.waitFor();
  assert.match(await season.locator('.input-head').textContent(), /확인 필요/);
  await page.close();
});

test('the percent field takes keystrokes by its rules, and deleting an agency with members asks first', async () => {
  const { page, problems } = await h.openPage('/app');
  await overviewWithFiles(page, donations);
  const row = (step) => page.locator(`[data-step=${step}]`);
  const openRow = async (step) => {
    if ((await row(step).locator('.input-head').getAttribute('aria-expanded')) !== 'true') await row(step).locator('.input-head').click();
  };
  await openRow('rate');
  const rate = page.getByRole('textbox', { name: '기본 지급률 (%)' });
  // Full-width digits arrive in one piece (pasted, or from an input method).
  await rate.fill('６０');
  assert.equal(await rate.inputValue(), '60');
  // Each case: what is typed into the field as it stands, then the text it shows.
  for (const [keys, shown] of [
    ['End 5', '5'], // 60 was there before typing: 605 is the typed 5, not 100
    ['clear 150', '100'], // typed digit by digit: capped, not cut to its last digit
    ['clear 12,345', '12.34'],
    ['clear 007', '7'],
    ['clear 1.2.3', '1.23'],
    ['clear 5a%', '5'],
  ]) {
    const [how, text] = keys.split(' ');
    // Back into the field, as a person clicking it again.
    await rate.blur();
    await rate.focus();
    if (how === 'clear') await rate.fill('');
    if (how === 'End') await rate.press('End');
    await rate.pressSequentially(text, { delay: 40 });
    assert.equal(await rate.inputValue(), shown, `typing ${keys}`);
  }
  await page.waitForFunction(() => document.querySelector('[data-step=rate] .input-summary')?.textContent === '5%');

  await openRow('agency');
  await row('agency').getByRole('button', { name: '엔터 추가' }).click();
  const name = row('agency').getByPlaceholder('엔터 이름').last();
  await name.fill('달엔터');
  await name.press('Enter');
  for (const bj of ['하늘', '바다']) {
    const chip = row('agency').getByRole('group', { name: '달엔터 소속 BJ' }).getByRole('button', { name: bj, exact: true });
    await chip.click();
    await page.waitForFunction((b) => [...document.querySelectorAll('[data-step=agency] .chip[aria-pressed=true]')].some((c) => c.textContent === b), bj);
  }
  await page.waitForFunction(() => /^달엔터 /.test(document.querySelector('[data-step=agency] .input-summary')?.textContent ?? ''));
  await row('agency').getByRole('button', { name: '엔터 달엔터 삭제' }).click();
  const asking = row('agency').getByText(/^「달엔터」를 지우면 소속 BJ 2명\((하늘 · 바다|바다 · 하늘)\)이 개인 지급으로 돌아가요$/);
  await asking.waitFor();
  assert.match(await row('agency').locator('.input-summary').textContent(), /^달엔터 /, 'nothing deleted before the answer');
  await checkAxe(page, 'agency delete confirmation');
  await row('agency').getByRole('button', { name: '엔터 지우기' }).click();
  await page.waitForFunction(() => document.querySelector('[data-step=agency] .input-summary')?.textContent === '없음 · 모두 개인 지급');
  assert.deepEqual(problems, []);
  await page.close();
});

test('donations without a BJ past the first page come from the core as they are shown, and an assignment keeps them', async () => {
  const { page, problems } = await h.openPage('/app');
  const lines = ['2026-10-03 20:00:00,starfan(별팬),100,하늘,100,100,'];
  for (let i = 0; i < 60; i++) lines.push(`2026-10-03 21:${String(i).padStart(2, '0')}:00,fan${i}(팬${i}),${10 + i},,${10 + i},${10 + i},`);
  await overviewWithFiles(page, csv('주인없음.csv', HEADER + lines.join('\n') + '\n'));
  const row = page.locator('[data-step=unassigned]');
  if ((await row.locator('.input-head').getAttribute('aria-expanded')) !== 'true') await row.locator('.input-head').click();
  const entries = row.locator('.unassigned-row');
  await entries.first().waitFor();
  assert.equal(await entries.count(), 50);
  await row.getByRole('button', { name: '10건 더 보기 (남은 10건)' }).click();
  await page.waitForFunction(() => document.querySelectorAll('[data-step=unassigned] .unassigned-row').length === 60);
  await page.waitForFunction(() => document.activeElement === document.querySelectorAll('[data-step=unassigned] .unassigned-row select')[50]);
  // The last one, read from the second page: 69 hearts of 100 won.
  assert.equal(await entries.nth(59).locator('.unassigned-amount').textContent(), '6,900원');
  await entries.nth(55).locator('select').selectOption('하늘');
  await page.waitForFunction(() => /^60건 중 1건 BJ 지정/.test(document.querySelector('[data-step=unassigned] .input-summary')?.textContent ?? ''));
  assert.equal(await entries.count(), 60);
  assert.equal(await entries.nth(55).locator('select').inputValue(), '하늘');
  assert.deepEqual(problems, []);
  await page.close();
});

test("a signed-in member's answers come back after a reload; without a member nothing is kept", async () => {
  const { page } = await h.openPage('/app');
  await signIn(page, null);
  await page.reload();
  await toFileQuestion(page, '치지직');
  const stored = await page.evaluate((m) => JSON.parse(localStorage.getItem(`tallybird:payout:v1@${m}`) ?? 'null'), MEMBER);
  assert.equal(stored?.config?.platform, 'chzzk');
  assert.ok(stored.answered.includes('platform'));
  await page.reload();
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(page, '치지직').getAttribute('aria-pressed'), 'true');
  await signOut(page);
  await page.close();

  const anonymous = await h.openPage('/app');
  await toFileQuestion(anonymous.page, '치지직');
  assert.equal(await anonymous.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tallybird:payout')).length), 0);
  await anonymous.page.reload();
  await anonymous.page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(anonymous.page, '치지직').getAttribute('aria-pressed'), 'false');
  await anonymous.page.close();
});

test('"엑셀 받기" saves a ZIP whose bank workbook carries the engine\'s transfer amounts', async () => {
  const state = {
    enabled: true,
    config: { season: '시험 시즌', platform: 'panda', unitKrw: 100, defaultRatePct: 60 },
    rules: {
      하늘: { account: '국민 · 123-456-789 · 하늘' },
      바다: { account: '신한 · 110-222-333 · 바다', taxMode: 'withholding33' },
      숲: { account: '우리 · 1002-333-444 · 숲' },
    },
    answered: ['platform', 'season', 'rate'],
    aliases: {},
  };
  const work = mkdtempSync(join(tmpdir(), 'tb-export-'));
  const statePath = join(work, 'state.json');
  writeFileSync(statePath, JSON.stringify(state));
  const today = new Date().toLocaleDateString('sv-SE');
  const settled = JSON.parse(execFileSync(cli, ['settle', '--state', statePath, '--today', today, donations], { encoding: 'utf8' }));
  const expected = settled.payout.recipients.filter((r) => r.transferKrw > 0).map((r) => [r.name, r.transferKrw]);
  assert.ok(expected.length >= 2, JSON.stringify(settled.payout.recipients));

  const { page, problems } = await h.openPage('/app');
  await signIn(page, state);
  await page.reload();
  // Without a file the flow starts at the platform, already chosen from the stored state.
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await platformButton(page, '팬더티비').getAttribute('aria-pressed'), 'true');
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, donations);
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  await page.locator('.flow-top').getByRole('button', { name: '한눈에 보기' }).click();
  await page.getByRole('heading', { name: '내 계정에 저장 중' }).waitFor();
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: '엑셀 받기' }).click();
  const file = await download;
  assert.equal(file.suggestedFilename(), '정산_시험_시즌.zip');
  const zipPath = join(work, 'season.zip');
  await file.saveAs(zipPath);
  await page.getByText(/^\d+개 파일을 저장했어요$/).waitFor();
  await page.screenshot({ path: join(artifacts, 'web-settle-exported.png'), fullPage: true });

  const bank = join(work, '은행_대량이체.xlsx');
  writeFileSync(bank, execFileSync('unzip', ['-p', zipPath, '은행_대량이체.xlsx'], { maxBuffer: 1 << 26 }));
  const cells = JSON.parse(
    execFileSync('/usr/bin/python3', ['-c', 'import json,sys,openpyxl; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; print(json.dumps([[c for c in r] for r in ws.iter_rows(values_only=True)], default=str))', bank], { encoding: 'utf8' }),
  );
  for (const [name, amount] of expected) {
    const row = cells.find((r) => r.some((c) => typeof c === 'string' && c.includes(name)) && r.includes(amount));
    assert.ok(row, `bank row for ${name} with ${amount}: ${JSON.stringify(cells)}`);
  }
  assert.deepEqual(problems, []);
  await signOut(page);
  await page.close();
});

test('names from donation files are shown as text, never as markup', async () => {
  const evil = '<img src=x onerror=alert(1)>';
  const { page } = await h.openPage('/app');
  let dialogs = 0;
  page.on('dialog', (d) => {
    dialogs++;
    void d.dismiss();
  });
  await toFileQuestion(page);
  await pickFiles(page, csv(`${evil}.csv`, `${HEADER}2026-10-03 20:01:12,fan(${evil}),100,${evil},100,100,${evil}\n`));
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  await primary(page).click();
  await page.getByRole('heading', { name: '입력' }).waitFor();
  await page.screenshot({ path: join(artifacts, 'web-settle-hostile-names.png'), fullPage: true });
  // A BJ name loses its "(…)" parts when cleaned; both forms must arrive as text.
  await page.getByTestId('groups').getByText('<img src=x onerror=alert>').waitFor();
  await page.getByText(`${evil}.csv · 후원 1건`).first().waitFor();
  assert.equal(await page.locator('img[src=x]').count(), 0);
  assert.equal(dialogs, 0);
  await page.close();
});

test('the questions work from the keyboard alone', async () => {
  const { page } = await h.openPage('/app');
  // Once, on a busy CI machine, Enter on the focused pick button opened no chooser; record what the page saw.
  await page.evaluate(() => {
    const seen = (window.__seen = []);
    const zoneGone = (n) => n.nodeType === 1 && n.querySelector?.('[data-testid=pick-files]');
    new MutationObserver((records) => {
      for (const r of records) if ([...r.removedNodes].some(zoneGone)) seen.push('zone removed');
    }).observe(document.body, { childList: true, subtree: true });
    document.addEventListener('click', (e) => seen.push(`click ${e.target.tagName}.${e.target.className}`), true);
    document.addEventListener('keydown', (e) => seen.push(`key ${e.key} on ${document.activeElement?.tagName}`), true);
  });

  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  // From the focused question, Tab reaches the first platform; Enter chooses it.
  await focusLandsOn(page, '어느 플랫폼 방송을 정산할까요?');
  await page.keyboard.press('Tab');
  await focusLandsOn(page, '팬더티비', '.platform-label');
  await page.keyboard.press('Enter');
  await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
  await focusLandsOn(page, '후원 파일을 올려 주세요');
  await page.keyboard.press('Tab');
  await focusLandsOn(page, '파일 선택');
  const chooser = page.waitForEvent('filechooser');
  await page.keyboard.press('Enter');
  const picked = await chooser.catch(async (e) => {
    const seen = await page.evaluate(() => `${document.activeElement?.outerHTML.slice(0, 200)}; file inputs ${document.querySelectorAll('input[type=file]').length}; activation ${navigator.userActivation?.isActive}; events ${window.__seen.join(', ')}; busy ${document.querySelector('.dropzone')?.getAttribute('aria-busy')}`);
    throw new Error(`no file chooser after Enter; focus is on ${seen}`, { cause: e });
  });
  await picked.setFiles(donations);
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  await primary(page).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('heading', { name: '시즌 이름을 정해 주세요' }).waitFor();
  await focusLandsOn(page, '시즌 이름을 정해 주세요');
  await page.close();
});
