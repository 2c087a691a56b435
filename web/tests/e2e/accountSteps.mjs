// Steps of the files whose subject needs a real account on the server:
// signing in by e-mail code through the development mailbox, the account
// sheet and the top bar's account badge.
import { mailedCode, WAIT_MS } from './harness.mjs';

// The server sends one code a minute per address.
const SEND_GAP_MS = 61_000;

/** A sign-in for one address on the harness's server: waits out the send gap, lands on /app. */
export function codeSignIn(h, email) {
  let lastSendAt = 0;
  let lastCode = null;

  return async function signIn(page, path) {
    const wait = lastSendAt + SEND_GAP_MS - Date.now();
    if (lastSendAt && wait > 0) await new Promise((r) => setTimeout(r, wait));
    await page.goto(h.baseUrl + path);
    await page.getByLabel('이메일', { exact: true }).fill(email);
    await page.getByLabel('이메일', { exact: true }).press('Enter');
    lastSendAt = Date.now();
    const code = (lastCode = await mailedCode(h, email, lastCode));
    const field = page.getByLabel(`${email}로 보낸 6자리 코드`);
    await field.fill(code);
    await field.press('Enter');
    await page.waitForURL(/\/my$/, { timeout: WAIT_MS });
    await page.goto(`${h.baseUrl}/app`);
  };
}

/** Waits until the top bar's account badge reads the text. */
export async function badgeSays(page, text) {
  await page.waitForFunction((t) => document.querySelector('[data-testid="account-badge"]')?.textContent === t, text, { timeout: WAIT_MS });
}

/** Opens the account sheet from the top bar and waits for it under its title. */
export async function openAccount(page, title) {
  await page.locator('.top-bar .account').click();
  const sheet = page.getByRole('dialog', { name: title });
  await sheet.waitFor();
  return sheet;
}
