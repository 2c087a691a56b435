// End-to-end checks of the built interface in Chromium against `tallybird serve`:
// picking a donation file, routes, the error screen and the page-wide guards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { artifacts, focusLandsOn, pickFiles, root, toFileQuestion, useHarness, WAIT_MS } from './harness.mjs';

const fixture = join(root, 'tests/fixtures/web/donations.csv');
const h = useHarness();
const openPage = (path) => h.openPage(path);

test('picking a donation file shows its label and count in the top bar and the BJ groups', async () => {
  const { page, problems } = await openPage('/app');
  await page.getByRole('tab', { name: '정산' }).waitFor();
  assert.equal(await page.getByRole('tab', { name: '정산' }).getAttribute('aria-selected'), 'true');
  assert.equal(await page.getByRole('button', { name: '작업공간: 기본' }).textContent(), '기본');
  assert.equal(await page.getByRole('navigation', { name: '화면' }).getByRole('tab').count(), 3);

  await toFileQuestion(page);
  await pickFiles(page, fixture);

  await page.getByTestId('file-label').waitFor();
  assert.equal(await page.getByTestId('file-label').textContent(), 'donations.csv · 후원 5건');
  assert.equal(await page.getByTestId('file-label').getAttribute('title'), 'donations.csv');
  await page.locator('.flow-footer').getByRole('button', { name: '한눈에 보기' }).click();
  await page.screenshot({ path: join(artifacts, 'web-settle.png'), fullPage: true });
  const rows = await page.getByTestId('groups').locator('tbody tr').allTextContents();
  assert.deepEqual(rows, ['바다221,050', '하늘21400', '숲1120']);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a failed import says so with the original error', async () => {
  const { page } = await openPage('/app');
  await toFileQuestion(page);
  await pickFiles(page, { name: 'broken.xlsx', mimeType: 'application/octet-stream', buffer: Buffer.from('not a workbook') });
  const alert = page.getByRole('alert');
  await alert.waitFor();
  assert.match(await alert.textContent(), /^파일을 열지 못했어요\. 원래 오류: broken\.xlsx: .+/);
  assert.equal(await page.getByTestId('file-label').count(), 0);
  await page.close();
});

test('routes pick their screens; unknown paths fall back to the home page', async () => {
  const cases = [
    ['/', '여러 BJ 합방 후원 정산'],
    ['/nothing/here', '여러 BJ 합방 후원 정산'],
    ['/login/extra', '여러 BJ 합방 후원 정산'],
    ['/tools/files', '무료 도구'],
    ['/tools/unknown-thing/x', '찾는 도구가 없어요'],
    ['/faq', '안내'],
    ['/?s=0f8fad5b-d9cb-469f-a165-70867728950e#k=abc', '링크가 없거나 기간이 지났어요. 링크를 보낸 곳에 새 링크를 받아 주세요.'],
  ];
  for (const [path, text] of cases) {
    const { page, problems } = await openPage(path);
    await page.getByText(text).first().waitFor();
    // An agency link is the whole page: no site frame around it.
    assert.equal(await page.getByRole('link', { name: '본문으로 건너뛰기' }).count(), path.includes('?s=') ? 0 : 1, path);
    assert.deepEqual(problems, [], path);
    await page.close();
  }
});

test('/?start opens the application and keeps the rest of the address', async () => {
  const { page } = await openPage('/?start&x=1#h');
  await page.getByRole('tab', { name: '정산' }).waitFor();
  assert.equal(new URL(page.url()).pathname + new URL(page.url()).search + new URL(page.url()).hash, '/app?x=1#h');
  await page.close();
});

test('in-app links move without reloading; the brand button goes home', async () => {
  const { page } = await openPage('/');
  await page.evaluate(() => (window.__sameDocument = true));
  await page.getByRole('main').getByRole('link', { name: '정산 시작하기' }).first().click();
  await page.getByRole('tab', { name: '정산' }).waitFor();
  assert.equal(new URL(page.url()).pathname, '/app');
  await page.getByRole('link', { name: 'Tallybird' }).click();
  await page.getByText('여러 BJ 합방 후원 정산').waitFor();
  assert.equal(await page.evaluate(() => window.__sameDocument), true);
  await page.close();
});

test('a drawing failure shows the error screen, and 다시 그리기 draws again', async () => {
  const { page, problems } = await openPage('/');
  // The settle screen's code cannot load: drawing /app fails.
  await page.route(/SettleScreen-.*\.js$/, (r) => r.abort());
  await page.getByRole('main').getByRole('link', { name: '정산 시작하기' }).first().click();
  await page.getByRole('heading', { name: '화면을 그리다 문제가 생겼어요' }).waitFor();
  assert.ok(
    await page.getByText('이 브라우저에 저장한 요율 · 계좌 · 엔터 정보는 그대로 있어요. 다시 그려 보고, 같은 문제가 이어지면 아래 오류를 그대로 알려 주세요.').isVisible(),
  );
  assert.ok(problems.some((p) => p.includes('[Tallybird] 화면 오류')), problems.join('\n'));
  await page.screenshot({ path: join(artifacts, 'web-error-screen.png') });
  await page.unroute(/SettleScreen-.*\.js$/);
  await page.getByRole('button', { name: '다시 그리기' }).click();
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  await page.close();
});

test('a file dropped outside the drop zone neither loads nor leaves the page', async () => {
  const { page } = await openPage('/app');
  await toFileQuestion(page);
  const cancelled = await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['후원시간\n'], 'a.csv', { type: 'text/csv' }));
    const drop = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data });
    document.querySelector('.top-bar').dispatchEvent(drop);
    return drop.defaultPrevented;
  });
  assert.equal(cancelled, true);
  await page.waitForTimeout(300);
  assert.equal(await page.getByTestId('file-label').count(), 0);
  assert.equal(new URL(page.url()).pathname, '/app');

  // The same drop on the drop zone loads the file.
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], '드롭.csv', { type: 'text/csv' }));
    document.querySelector('[data-dropzone]').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
  }, readFileSync(fixture, 'utf8'));
  await page.getByTestId('file-label').waitFor();
  assert.equal(await page.getByTestId('file-label').textContent(), '드롭.csv · 후원 5건');
  await page.close();
});

test('Ctrl+K toggles the side dock on the settle tab; Ctrl+Shift+K and the home page ignore it', async () => {
  const { page } = await openPage('/app');
  const dockButton = page.getByRole('button', { name: '정산 비서 열기 (⌘K)' });
  await dockButton.waitFor();
  // The settle screen takes the focus when its first question appears; open the dock once it has.
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  assert.equal(await dockButton.getAttribute('title'), '정산 비서 (⌘K · Ctrl+K)');
  await page.keyboard.press('Control+Shift+K');
  assert.equal(await page.getByRole('complementary', { name: '정산 비서' }).count(), 0);
  await page.keyboard.press('Control+K');
  await page.getByRole('complementary', { name: '정산 비서' }).waitFor();
  await page.getByRole('button', { name: '닫기' }).click();
  // Focus comes back to the dock button once it is drawn again (a frame later on a busy machine).
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === '정산 비서 열기 (⌘K)', null, { timeout: 5000 });
  await page.getByRole('tab', { name: /AI/ }).click();
  assert.equal(await dockButton.count(), 0);
  await page.close();

  const home = await openPage('/');
  await home.page.getByText('여러 BJ 합방 후원 정산').waitFor();
  await home.page.keyboard.press('Control+K');
  assert.equal(await home.page.getByRole('complementary', { name: '정산 비서' }).count(), 0);
  await home.page.close();
});

test('the offline notice follows the network, and the skip link focuses the main region', async () => {
  const { page } = await openPage('/app');
  await page.getByRole('tab', { name: '정산' }).waitFor();
  const notice = page.getByText('인터넷이 끊겼어요. 파일 계산 · 엑셀 만들기는 그대로 되고, 계정 저장 · AI 는 연결되면 다시 해 주세요.');
  await h.context.setOffline(true);
  await notice.waitFor();
  await h.context.setOffline(false);
  await notice.waitFor({ state: 'detached' });

  // The flow puts focus on its question (wait for it, or it lands after the reset below); keyboard travel
  // starts from the top of the document again.
  await focusLandsOn(page, '어느 플랫폼 방송을 정산할까요?');
  await page.evaluate(() => {
    const top = document.documentElement;
    top.tabIndex = -1;
    top.focus();
    top.removeAttribute('tabindex');
  });
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), '본문으로 건너뛰기');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'main');
  await page.close();
});

test('site menus open on hover or click and close on Escape, returning focus to their trigger', async () => {
  const { page } = await openPage('/');
  // The click-after-hover grace is measured with Date.now(); holding it on this page
  // makes "right after" independent of how busy the machine is (timers still run).
  // (page.clock would hold the clock of every later page of the shared context.)
  await page.evaluate(() => {
    const now = Date.now();
    Date.now = () => now;
  });
  const trigger = page.getByRole('button', { name: '고객 지원' });
  await trigger.hover();
  await page.getByRole('banner').getByRole('link', { name: '자주 묻는 질문' }).waitFor();
  // A click right after the hover opened the menu does not close it again.
  await trigger.click();
  assert.equal(await trigger.getAttribute('aria-expanded'), 'true');
  await page.keyboard.press('Escape');
  assert.equal(await trigger.getAttribute('aria-expanded'), 'false');
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), '고객 지원');

  await page.mouse.move(600, 500);
  await trigger.focus();
  await page.keyboard.press('Enter');
  await page.getByRole('banner').getByRole('link', { name: '자주 묻는 질문' }).click();
  await page.getByRole('heading', { name: '안내' }).waitFor();
  assert.equal(new URL(page.url()).pathname, '/faq');
  await page.close();
});

test('the sheets load in the background, open from the top bar, and stay mounted', async () => {
  const { page, problems } = await openPage('/app');
  const fetched = [];
  page.on('request', (r) => {
    const name = /\/assets\/(\w+)-[\w-]+\.js$/.exec(r.url())?.[1];
    if (name) fetched.push(name);
  });
  // Loaded while the page is idle, before anyone opens them.
  await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => /WorkspaceSheet-/.test(e.name)));
  await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => /AccountSheet-/.test(e.name)));
  await page.waitForLoadState('networkidle');
  fetched.length = 0;

  await page.getByRole('button', { name: '작업공간: 기본' }).click();
  const workspace = page.getByRole('dialog', { name: '작업공간' });
  await workspace.getByRole('button', { name: '기본 지금 열린 작업공간' }).waitFor();
  assert.match(await workspace.textContent(), /로그인하지 않은 동안에는 설정이 저장되지 않아요/);
  await page.screenshot({ path: join(artifacts, 'web-workspace-sheet.png') });
  // The page behind is out of reach while the sheet is open.
  assert.equal(await page.evaluate(() => document.querySelector('.app').inert), true);
  await page.keyboard.press('Escape');
  await workspace.waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => document.querySelector('.app').inert), false);
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), '작업공간: 기본');
  // Closed, it stays in the page.
  assert.equal(await page.locator('#workspace-sheet').count(), 1);

  await page.getByRole('banner').getByRole('button', { name: '로그인' }).click();
  const account = page.getByRole('dialog', { name: '로그인' });
  await account.getByLabel('이메일', { exact: true }).waitFor();
  await account.getByRole('button', { name: '닫기' }).click();
  await account.waitFor({ state: 'hidden' });
  assert.deepEqual(fetched, [], 'nothing fetched again on opening');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a failed background load of the sheets is ignored; the sheet loads when opened', async () => {
  const context2 = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  const page = await context2.newPage();
  page.setDefaultTimeout(WAIT_MS);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  let refused = 0;
  await page.route(/(Account|Workspace)Sheet-.*\.js$/, (r) => {
    refused += 1;
    return r.abort();
  });
  await page.goto(h.baseUrl + '/app');
  await page.getByRole('tab', { name: '정산' }).waitFor();
  await page.waitForTimeout(4500);
  assert.ok(refused >= 2, `background loads tried: ${refused}`);
  assert.deepEqual(problems, []);
  assert.equal(await page.getByRole('heading', { name: '화면을 그리다 문제가 생겼어요' }).count(), 0);

  // Still offline for the sheet: the opening says so, and a later opening loads it.
  await page.getByRole('button', { name: '작업공간: 기본' }).click();
  await page.getByRole('alert').filter({ hasText: '작업공간 창을 불러오지 못했어요.' }).waitFor();
  await page.keyboard.press('Escape');
  await page.unroute(/(Account|Workspace)Sheet-.*\.js$/);
  await page.getByRole('button', { name: '작업공간: 기본' }).click();
  await page.getByRole('dialog', { name: '작업공간' }).getByRole('button', { name: '기본 지금 열린 작업공간' }).waitFor();
  await context2.close();
});

test('the home carousel has eight slides, moves by its buttons, dots and by itself, and pauses while pointed at or focused', async () => {
  const { page, problems } = await openPage('/');
  const carousel = page.getByRole('region', { name: 'Tallybird로 할 수 있는 일' });
  await carousel.waitFor();
  const slides = carousel.locator('[aria-roledescription="슬라이드"]');
  assert.equal(await slides.count(), 8);
  assert.equal(await carousel.getByRole('button', { name: /번째 슬라이드/ }).count(), 8);
  const current = () => carousel.locator('[aria-roledescription="슬라이드"]:not([aria-hidden])').getAttribute('aria-label');
  assert.equal(await current(), '1 / 8: 후원 정산');
  await page.screenshot({ path: join(artifacts, 'web-home.png'), fullPage: true });

  await carousel.getByRole('button', { name: '다음 슬라이드' }).click();
  assert.equal(await current(), '2 / 8: 스트리머');
  await carousel.getByRole('button', { name: '이전 슬라이드' }).click();
  await carousel.getByRole('button', { name: '이전 슬라이드' }).click();
  assert.equal(await current(), '8 / 8: 한글 금액');
  await carousel.getByRole('button', { name: '3번째 슬라이드: 실수령액' }).click();
  assert.equal(await current(), '3 / 8: 실수령액');
  assert.equal(await carousel.getByRole('button', { name: '3번째 슬라이드: 실수령액' }).getAttribute('aria-current'), 'true');
  // The tool slide links to its tool and counts its amount up to the example's figure.
  const shown = carousel.locator('[data-slide="bj-net"]');
  assert.equal(await shown.getByRole('link').getAttribute('href'), '/tools/bj-net');
  await page.waitForFunction(() => document.querySelector('[data-slide="bj-net"] .card-result strong')?.textContent === '580,200원');

  // Focus and pointer inside hold it still; leaving lets it move on by itself.
  assert.equal(await carousel.getAttribute('data-moving'), 'false');
  await page.mouse.move(5, 700);
  await page.getByRole('heading', { name: '이렇게 정산해요' }).click();
  assert.equal(await carousel.getAttribute('data-moving'), 'true');
  await carousel.hover();
  assert.equal(await carousel.getAttribute('data-moving'), 'false');
  await page.mouse.move(5, 700);
  await page.waitForFunction(() => document.querySelector('[aria-roledescription="슬라이드"]:not([aria-hidden])')?.getAttribute('aria-label') === '4 / 8: 목표 후원', null, { timeout: 10_000 });

  await carousel.getByRole('button', { name: '자동 넘김 멈추기' }).click();
  await page.mouse.move(5, 700);
  await page.getByRole('heading', { name: '이렇게 정산해요' }).click();
  assert.equal(await carousel.getAttribute('data-moving'), 'false');
  assert.ok(await carousel.getByRole('button', { name: '자동 넘김 켜기' }).isVisible());
  assert.deepEqual(problems, []);
  await page.close();
});

test('with reduced motion the carousel stays still and shows its figures at once', async () => {
  const page = await h.context.newPage();
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(h.baseUrl + '/');
  const carousel = page.getByRole('region', { name: 'Tallybird로 할 수 있는 일' });
  await carousel.waitFor();
  await page.mouse.move(5, 700);
  assert.equal(await carousel.getAttribute('data-moving'), 'false');
  assert.ok(await carousel.getByRole('button', { name: '자동 넘김 켜기' }).isVisible());
  assert.equal(await carousel.locator('[data-slide="settle"] tfoot td').nth(1).textContent(), '6,060,000');
  await page.close();
});

test('pointing at or focusing the start button starts loading the settle screen', async () => {
  const settleLoaded = (page) => page.evaluate(() => performance.getEntriesByType('resource').some((e) => /SettleScreen-/.test(e.name)));
  for (const how of ['hover', 'focus']) {
    const { page } = await openPage('/');
    const start = page.getByRole('main').getByRole('link', { name: '정산 시작하기' }).first();
    await start.waitFor();
    assert.equal(await settleLoaded(page), false, how);
    await start[how]();
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => /SettleScreen-/.test(e.name)));
    await page.close();
  }
});
