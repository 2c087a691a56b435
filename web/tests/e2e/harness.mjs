// What every end-to-end file shares: `tallybird serve` on a free port over the
// built interface, one Chromium profile, and pages that collect script errors.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

export const root = resolve(import.meta.dirname, '../../..');
export const artifacts = join(root, 'build/artifacts');
export const cli = process.env.TB_CLI ?? join(root, 'build/cli/tallybird');
export const WAIT_MS = 15_000;

function startServer(h, serveArgs, port, env) {
  return new Promise((resolvePromise, reject) => {
    h.server = spawn(cli, ['serve', '--port', String(port), '--root', join(root, 'web/dist'), ...serveArgs], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...env },
    });
    let out = '';
    h.server.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /http:\/\/[\d.]+:\d+/.exec(out);
      if (match) resolvePromise(match[0]);
    });
    h.server.stderr.on('data', (chunk) => process.stderr.write(chunk));
    h.server.on('exit', (code) => reject(new Error(`serve ended early (${code}): ${out}`)));
  });
}

/**
 * Registers the server and browser for this file; the returned object fills in before the tests run.
 * `serve.args` are added to `tallybird serve`; `serve.dataDir` gives the server a fresh data folder;
 * `serve.env(origin)` gives settings that need the server's own origin (a free port is then chosen first).
 */
export function useHarness(options = {}, serve = {}) {
  const h = {
    baseUrl: '',
    context: null,
    /** A fresh page that collects script errors and policy refusals. */
    async openPage(path) {
      const page = await h.context.newPage();
      page.setDefaultTimeout(WAIT_MS);
      const problems = [];
      page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
      // File choosers are caught from the start: a listener added just before a key press can arrive after the
      // chooser opened, and the page then sees it cancelled.
      page.on('filechooser', () => {});
      page.on('console', (m) => {
        if (m.type() === 'error') problems.push(`console: ${m.text()}`);
      });
      await page.goto(h.baseUrl + path);
      return { page, problems };
    },
  };
  let profile;
  let data;
  before(async () => {
    const serveArgs = [...(serve.args ?? [])];
    if (serve.dataDir) {
      data = mkdtempSync(join(tmpdir(), 'tb-serve-'));
      serveArgs.push('--data', data);
    }
    const port = serve.env ? await freePort() : 0;
    h.baseUrl = await startServer(h, serveArgs, port, serve.env ? await serve.env(`http://127.0.0.1:${port}`) : {});
    profile = mkdtempSync(join(tmpdir(), 'tb-chromium-'));
    h.context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      viewport: { width: 1280, height: 800 },
      acceptDownloads: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      ...options,
    });
    mkdirSync(artifacts, { recursive: true });
  });
  after(async () => {
    await h.context?.close();
    h.server?.kill();
    if (profile) rmSync(profile, { recursive: true, force: true });
    if (data) rmSync(data, { recursive: true, force: true });
  });
  return h;
}

/** A port nobody listens on now (for a server that must know its origin before it starts). */
function freePort() {
  return new Promise((resolvePromise, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolvePromise(port));
    });
  });
}

/**
 * Waits until the focused element's text (or that of `inner` inside it) is `expected`. Focus moves in an effect after
 * the render, so reading it at once races the page on a busy machine.
 */
export async function focusLandsOn(page, expected, inner = null) {
  try {
    await page.waitForFunction(
      ([want, sel]) => {
        const el = document.activeElement;
        return (sel ? el?.querySelector(sel)?.textContent : el?.textContent) === want;
      },
      [expected, inner],
      { timeout: WAIT_MS },
    );
  } catch {
    const seen = await page.evaluate((sel) => {
      const el = document.activeElement;
      return `${el?.tagName}: ${sel ? el?.querySelector(sel)?.textContent : el?.textContent}`;
    }, inner);
    throw new Error(`focus did not land on "${expected}"; it is on ${seen}`);
  }
}

/** A platform's choice button: its name starts with the platform's label (its summary follows). */
export function platformButton(page, label) {
  return page.getByRole('button', { name: new RegExp('^' + label.replace(/[()]/g, '\\$&')) }).first();
}

/** The platform chosen on the platform question, going back to it from the file question. */
export async function chosenPlatform(page, label) {
  const question = page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' });
  await page.getByRole('heading', { name: /어느 플랫폼 방송을 정산할까요\?|후원 파일을 올려 주세요/ }).waitFor();
  if (!(await question.isVisible())) await page.getByRole('button', { name: '이전' }).click();
  await question.waitFor();
  return (await platformButton(page, label).getAttribute('aria-pressed')) === 'true';
}

/** Answers the platform question (a platform's name, or null for the donation tally only) and waits for the file question. */
export async function toFileQuestion(page, platform = null) {
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  if (platform) await platformButton(page, platform).click();
  else await page.getByRole('button', { name: '지급 계산 없이 BJ별 후원 집계만 받을래요' }).click();
  await page.getByRole('heading', { name: '후원 파일을 올려 주세요' }).waitFor();
}

/** From the platform question: PandaTV, the files, then "다음" through every question left until the overview. */
export async function overviewWithFiles(page, files) {
  await toFileQuestion(page, '팬더티비');
  await pickFiles(page, files);
  await page.getByText(/^✓ 자동 분석 완료/).waitFor();
  for (let i = 0; i < 20 && !(await page.getByRole('heading', { name: '입력' }).isVisible()); i++) {
    await page.locator('.flow-footer button.primary').click();
    await page.waitForTimeout(100);
  }
  await page.getByRole('heading', { name: '입력' }).waitFor();
}

/** Picks files through the file question's button. */
export async function pickFiles(page, files) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '파일 선택' }).click();
  await (await chooser).setFiles(files);
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** axe-core on the page as it stands: no serious or critical violation. */
export async function checkAxe(page, where) {
  const violations = await page.evaluate(async (source) => {
    if (!window.axe) (0, eval)(source);
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, axeSource);
  assert.deepEqual(violations, [], `axe on ${where}`);
}

/** The newest sign-in code the development mailbox of `h`'s server holds for an address (other than `except`, the one used before). */
export async function mailedCode(h, email, except = null) {
  for (let i = 0; i < 150; i++) {
    const html = await (await fetch(`${h.baseUrl}/dev/mailbox`)).text();
    const match = new RegExp(`data-to="${email.replace(/[.+]/g, '\\$&')}"[^>]*>.*?<code>(\\d{6})</code>`).exec(html);
    if (match && match[1] !== except) return match[1];
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no code for ${email}`);
}

/**
 * Signs a member up by e-mail code (the server sends one code a minute per address, so use each address once), plants
 * `state` as their payout state when given, and makes their vault with `password`. Gives the member id.
 */
export async function signUpWithVault(h, page, email, password, state = null) {
  await page.goto(`${h.baseUrl}/signup`);
  await page.getByLabel('이메일', { exact: true }).fill(email);
  await page.getByLabel('이메일', { exact: true }).press('Enter');
  const field = page.getByLabel(`${email}로 보낸 6자리 코드`);
  await field.fill(await mailedCode(h, email));
  await field.press('Enter');
  await page.waitForURL(/\/my$/);
  const member = await page.evaluate(() => JSON.parse(localStorage.getItem('sb-tallybird-auth-token')).user.id);
  if (state) await page.evaluate(([key, value]) => localStorage.setItem(key, JSON.stringify(value)), [`tallybird:payout:v1@${member}`, state]);
  await page.goto(`${h.baseUrl}/app`);
  const badge = (text) => page.waitForFunction((t) => document.querySelector('[data-testid="account-badge"]')?.textContent === t, text, { timeout: 60_000 });
  await badge('보관함 만들기');
  await page.locator('.top-bar .account').click();
  await makeVault(page, password);
  await badge('계정에 저장됨');
  return member;
}

/** In the open "보관 비밀번호 정하기" sheet: makes the vault with `password` and acknowledges the recovery key. */
export async function makeVault(page, password) {
  const sheet = page.getByRole('dialog', { name: '보관 비밀번호 정하기' });
  await sheet.getByLabel('보관 비밀번호 (10자 이상)').fill(password);
  await sheet.getByLabel('한 번 더').fill(password);
  await sheet.getByLabel('한 번 더').press('Enter');
  const keySheet = page.getByRole('dialog', { name: '복구 키' });
  await keySheet.waitFor({ timeout: 60_000 });
  await keySheet.getByLabel('복구 키를 따로 보관했어요').check();
  await keySheet.getByRole('button', { name: '완료' }).click();
}

const stubbedContexts = new WeakSet();

/**
 * Plants a signed-in member's session (one that needs no renewal during a test, so the server is asked
 * only for the vault, answered here) and, when given, the member's stored payout state; null removes it.
 */
export async function plantMember(page, member, state) {
  // On the whole context: the planted session stays in its storage for the pages opened later.
  if (!stubbedContexts.has(page.context())) {
    stubbedContexts.add(page.context());
    await page.context().route('**/api/db/vaults/select', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '[]' }));
  }
  await page.evaluate(
    ({ member, state }) => {
      const session = { access_token: 'e2e', refresh_token: 'e2e', expires_at: 4102444800, user: { id: member, email: 'e2e@crew.kr' } };
      localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
      if (state) localStorage.setItem(`tallybird:payout:v1@${member}`, JSON.stringify(state));
      else localStorage.removeItem(`tallybird:payout:v1@${member}`);
    },
    { member, state },
  );
}
