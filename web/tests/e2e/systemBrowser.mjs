// Stands in for the system browser of a desktop sign-in: opens the provider's
// address the window handed out, agrees at the stub provider as EMAIL, waits
// for the site's desktop login page and prints the code it shows (after
// pressing its copy button, as a person would). A screenshot of that page goes
// to SHOT.
//   node systemBrowser.mjs URL EMAIL SHOT
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const [url, email, shot] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), 'tb-system-browser-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
});
try {
  const page = await context.newPage();
  page.setDefaultTimeout(30_000);
  await page.goto(url);
  await page.getByLabel('이메일').fill(email);
  await page.getByRole('button', { name: '계속' }).click();
  await page.getByRole('heading', { name: '설치본에 붙여 넣을 코드' }).waitFor();
  if (new URL(page.url()).search !== '') throw new Error(`the code stayed in the address: ${page.url()}`);
  const code = (await page.locator('.login-code').textContent()).trim();
  await page.getByRole('button', { name: '코드 복사' }).click();
  await page.getByRole('button', { name: /^(복사했어요|코드를 선택했어요)/ }).waitFor();
  await page.screenshot({ path: shot });
  console.log(code);
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
