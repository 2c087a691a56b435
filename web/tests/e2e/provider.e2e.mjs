// Provider sign-in end to end: `tallybird serve` offering a stub provider on
// loopback. The member presses the provider's button in Chromium, agrees on the
// provider's page and lands signed in, with no code left in the address; a
// state changed on the way back is refused on a page the member can read, and
// nobody is signed in.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifacts, checkAxe, useHarness } from './harness.mjs';
import { startStubProvider } from './stubProvider.mjs';

let stub;
const h = useHarness(
  {},
  {
    dataDir: true,
    env: async (origin) => {
      stub = await startStubProvider();
      return stub.env('google', origin);
    },
  },
);
after(() => stub?.close());

const session = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('sb-tallybird-auth-token') ?? 'null'));

/** From the sign-in page to the provider's page, through the provider's button. */
async function toProvider(page) {
  const button = page.getByRole('button', { name: '구글 계정으로 계속하기' });
  await button.waitFor();
  await button.click();
  await page.waitForURL((url) => url.href.startsWith(`${stub.origin}/authorize?`));
  const asked = new URL(page.url()).searchParams;
  assert.equal(asked.get('code_challenge_method'), 'S256');
  assert.equal(asked.get('redirect_uri'), `${h.baseUrl}/api/auth/oauth/callback`);
  await page.getByRole('heading', { name: '시험용 제공자로 로그인' }).waitFor();
}

test('the provider button signs in through the provider and back, with no code left in the address', async () => {
  const { page, problems } = await h.openPage('/login');
  await toProvider(page);
  await page.getByLabel('이메일').fill('Park.Provider@crew.kr');
  await page.getByRole('button', { name: '계속' }).click();
  // Back on the site the code is swapped, and the sign-in page sends a signed-in member on.
  await page.waitForURL(/\/my$/);
  assert.equal(new URL(page.url()).search, '');
  const signedIn = await session(page);
  assert.equal(signedIn?.user?.email, 'park.provider@crew.kr');
  await page.goto(`${h.baseUrl}/app`);
  await page.locator('.top-bar .account').filter({ hasText: 'park.provider@crew.kr' }).waitFor();
  await page.getByRole('heading', { name: '어느 플랫폼 방송을 정산할까요?' }).waitFor();
  await page.screenshot({ path: join(artifacts, 'provider-signed-in.png') });
  assert.equal(stub.tokenRequests, 1);
  assert.deepEqual(problems, []);

  // Signed out through the address, as the website's link does.
  await page.goto(`${h.baseUrl}/?logout`);
  await page.waitForFunction(() => localStorage.getItem('sb-tallybird-auth-token') === null);
  await page.close();
});

test('a state changed on the way back is refused on a readable page and signs nobody in', async () => {
  const { page } = await h.openPage('/login');
  await toProvider(page);
  // The provider sends the browser back with a state one character off.
  await page.route(`${stub.origin}/consent?*`, async (route) => {
    const reply = await route.fetch({ maxRedirects: 0 });
    const back = new URL(reply.headers().location);
    const state = back.searchParams.get('state');
    back.searchParams.set('state', state.slice(0, -1) + (state.endsWith('A') ? 'B' : 'A'));
    return route.fulfill({ status: 302, headers: { Location: back.href } });
  });
  const tokenRequests = stub.tokenRequests;
  const arrived = page.waitForResponse((r) => r.url().startsWith(`${h.baseUrl}/api/auth/oauth/callback`));
  await page.getByRole('button', { name: '계속' }).click();
  assert.equal((await arrived).status(), 400);
  await page.getByRole('heading', { name: '로그인하지 못했어요' }).waitFor();
  assert.match(
    await page.getByRole('alert').textContent(),
    /^로그인 요청을 확인하지 못했어요\. .*처음부터 다시 로그인해 주세요\. 원래 오류: the sign-in state is unknown, already used or expired$/,
  );
  await checkAxe(page, 'refused sign-in');
  await page.screenshot({ path: join(artifacts, 'provider-state-refused.png') });
  assert.equal(stub.tokenRequests, tokenRequests, 'no provider code is spent for a state the server does not know');
  await page.getByRole('link', { name: '로그인 화면으로' }).click();
  await page.getByRole('button', { name: '구글 계정으로 계속하기' }).waitFor();
  assert.equal(await session(page), null);
  await page.close();
});
