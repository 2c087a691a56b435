import { beforeEach, describe, expect, it } from 'vitest';
import { withoutSignInReturn } from '../../src/app/startup';
import { createAuthClient } from '../../src/cloud/authClient';
import { createCloudController } from '../../src/cloud/cloudController';
import { readPastedCode } from '../../src/cloud/desktopCode';
import { LOGIN_RETURN_KEY } from '../../src/cloud/loginReturn';
import { createMemberStore } from '../../src/cloud/memberStore';
import { challengeOf, VERIFIER_KEY } from '../../src/cloud/pkce';
import { extraProviders } from '../../src/cloud/providers';

const CODE = '0f8fad5b-d9cb-469f-a165-70867728950e';
const session = { access_token: 'a', refresh_token: 'r', expires_at: 4102444800, user: { id: 'u1', email: 'kim@crew.kr' } };

type Answer = { status: number; json: unknown } | Error;

/** A backend answering from a table of routes; records what it was asked. */
function backend(routes: Record<string, (body: any) => Answer>) {
  const calls: { path: string; body: any }[] = [];
  const fetch = async (url: string | URL | Request, init?: RequestInit) => {
    const path = String(url);
    const body = init?.body ? JSON.parse(String(init.body)) : null;
    calls.push({ path, body });
    const answer = routes[path]?.(body) ?? { status: 404, json: { message: 'not found', code: '404' } };
    if (answer instanceof Error) throw answer;
    return new Response(JSON.stringify(answer.json), { status: answer.status });
  };
  return { fetch: fetch as typeof globalThis.fetch, calls };
}

const started = (url = 'https://provider.example/authorize?state=s') => () => ({ status: 200, json: { url } });

function setUp(routes: Record<string, (body: any) => Answer>, options: { desktop?: boolean; opened?: string[]; openFails?: boolean } = {}) {
  const b = backend({ '/api/auth/providers': () => ({ status: 200, json: { providers: ['google', 'kakao', 'naver'] } }), ...routes });
  const auth = createAuthClient({ storage: localStorage, verifierStorage: sessionStorage, fetch: b.fetch, setTimer: () => 0, clearTimer: () => undefined });
  const assigned: string[] = [];
  const cloud = createCloudController({
    auth,
    members: createMemberStore(localStorage, null),
    storage: localStorage,
    desktop: options.desktop,
    webOrigin: 'https://tallybird.example',
    extraProviders: ['kakao'],
    openExternal: async (url) => {
      if (options.openFails) throw new Error('no handler');
      options.opened?.push(url);
    },
    page: { origin: 'https://tallybird.example', pathname: '/app/settle', hash: '#bj', assign: (url) => assigned.push(url) },
  });
  return { b, auth, cloud, assigned };
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe('provider sign-in in the browser', () => {
  it('sends only the challenge of a verifier kept in this window, then swaps the code with that verifier', async () => {
    const { b, cloud, assigned } = setUp({
      '/api/auth/oauth/start': started(),
      '/api/auth/exchange': () => ({ status: 200, json: session }),
    });
    await cloud.start();
    expect(await cloud.social('kakao')).toBeNull();
    expect(assigned).toEqual(['https://provider.example/authorize?state=s']);
    const start = b.calls.find((c) => c.path === '/api/auth/oauth/start')!.body;
    const verifier = sessionStorage.getItem(VERIFIER_KEY)!;
    expect(verifier).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(start).toEqual({ provider: 'kakao', redirect_to: 'https://tallybird.example/', code_challenge: await challengeOf(verifier), code_challenge_method: 'S256' });
    expect(JSON.stringify(start)).not.toContain(verifier);
    expect(sessionStorage.getItem(LOGIN_RETURN_KEY)).toBe('/app/settle#bj');

    expect(await cloud.finishRedirect(CODE)).toBeNull();
    expect(b.calls.at(-1)).toEqual({ path: '/api/auth/exchange', body: { auth_code: CODE, code_verifier: verifier } });
    expect(cloud.state).toEqual({ phase: 'ready', account: { id: 'u1', email: 'kim@crew.kr' } });
    expect(sessionStorage.getItem(VERIFIER_KEY)).toBeNull();
  });

  it('a code this window did not ask for is not exchanged', async () => {
    const { b, cloud } = setUp({ '/api/auth/exchange': () => ({ status: 200, json: session }) });
    await cloud.start();
    expect(await cloud.finishRedirect(CODE)).toBeNull();
    expect(b.calls.some((c) => c.path === '/api/auth/exchange')).toBe(false);
    expect(cloud.state.phase).toBe('signed-out');
  });

  it('a start the server refuses is told with the provider name', async () => {
    const { cloud, assigned } = setUp({ '/api/auth/oauth/start': () => ({ status: 400, json: { message: 'the return address is not on this server\'s list', code: 'redirect_not_allowed' } }) });
    expect(await cloud.social('kakao')).toBe("카카오 로그인을 시작하지 못했어요. 원래 오류: the return address is not on this server's list");
    expect(assigned).toEqual([]);
  });

  it.each([
    ['the server offers all', ['google', 'kakao', 'naver'], ['kakao'], true],
    ['only google', ['google'], [], true],
    ['none', [], [], false],
    ['cannot be asked', null, [], false],
  ])('offers what both the server and the build allow: %s', async (_, offered, socials, google) => {
    const { cloud } = setUp({ '/api/auth/providers': () => (offered ? { status: 200, json: { providers: offered } } : new TypeError('Failed to fetch')) });
    await cloud.loadProviders();
    expect(cloud.socials).toEqual(socials);
    expect(cloud.canGoogle).toBe(google);
  });
});

describe('provider sign-in from the desktop window', () => {
  it('opens the browser on the provider and ends on the desktop login page', async () => {
    const opened: string[] = [];
    const { b, cloud } = setUp({ '/api/auth/oauth/start': started() }, { desktop: true, opened });
    expect(await cloud.oauthDesktop('google')).toBeNull();
    expect(opened).toEqual(['https://provider.example/authorize?state=s']);
    expect(b.calls.at(-1)!.body.redirect_to).toBe('https://tallybird.example/desktop-login.html');
  });

  it.each([
    ['no address', { '/api/auth/oauth/start': () => ({ status: 200, json: {} }) }, false, '구글 로그인을 시작하지 못했어요. 원래 오류: 로그인 주소를 받지 못했어요'],
    ['an address that is not a web page', { '/api/auth/oauth/start': started('javascript:alert(1)') }, false, '구글 로그인을 시작하지 못했어요. 원래 오류: 로그인 주소를 받지 못했어요'],
    ['offline', { '/api/auth/oauth/start': () => new TypeError('Failed to fetch') }, false, '구글 로그인을 시작하지 못했어요. 인터넷에 연결되지 않았어요. 연결을 확인하고 다시 해 주세요. 원래 오류: Failed to fetch'],
    ['no browser', { '/api/auth/oauth/start': started() }, true, '브라우저를 열지 못했어요. 원래 오류: no handler'],
  ])('failures are told: %s', async (_, routes, openFails, text) => {
    const { cloud } = setUp(routes, { desktop: true, openFails });
    expect(await cloud.oauthDesktop('google')).toBe(text);
  });

  it('takes the pasted code or the whole page address, and refuses other text without a request', async () => {
    const { b, cloud } = setUp({ '/api/auth/oauth/start': started(), '/api/auth/exchange': () => ({ status: 200, json: session }) }, { desktop: true, opened: [] });
    expect(await cloud.finishDesktopLogin(CODE.slice(1))).toBe('코드 모양이 아니에요. 브라우저 페이지의 「코드 복사」로 복사해 붙여 넣어 주세요.');
    expect(b.calls).toEqual([]);
    await cloud.oauthDesktop('kakao');
    const verifier = sessionStorage.getItem(VERIFIER_KEY);
    expect(await cloud.finishDesktopLogin(` https://tallybird.example/desktop-login.html?code=${CODE.toUpperCase()} `)).toBeNull();
    expect(b.calls.at(-1)!.body).toEqual({ auth_code: CODE, code_verifier: verifier });
  });

  it.each([
    [() => ({ status: 400, json: { message: 'the code verifier does not match', code: 'bad_code_verifier' } }), '코드가 맞지 않거나 시간이 지났어요. 로그인 버튼을 다시 눌러 주세요. 원래 오류: the code verifier does not match'],
    [() => new TypeError('Failed to fetch'), '로그인하지 못했어요. 인터넷에 연결되지 않았어요. 연결을 확인하고 다시 해 주세요. 원래 오류: Failed to fetch'],
  ])('exchange refusals are told apart from a lost connection %#', async (exchange, text) => {
    const { cloud } = setUp({ '/api/auth/oauth/start': started(), '/api/auth/exchange': exchange }, { desktop: true, opened: [] });
    await cloud.oauthDesktop('kakao');
    expect(await cloud.finishDesktopLogin(CODE)).toBe(text);
  });

  it('a code pasted without a sign-in started in this window is refused', async () => {
    const { b, cloud } = setUp({}, { desktop: true });
    expect(await cloud.finishDesktopLogin(CODE)).toBe('코드가 맞지 않거나 시간이 지났어요. 로그인 버튼을 다시 눌러 주세요. 원래 오류: 이 창에서 시작한 로그인이 없어요');
    expect(b.calls).toEqual([]);
  });
});

describe('reading a pasted desktop code', () => {
  it.each([
    [CODE, CODE],
    [` ${CODE.toUpperCase()}\n`, CODE],
    [`https://tallybird.example/desktop-login.html?code=${CODE}`, CODE],
    [`https://tallybird.example/desktop-login.html?state=x&code=${CODE}&next=1`, CODE],
    [CODE.slice(1), null],
    [`${CODE}0`, null],
    [`?code=${CODE.slice(0, 19)}`, null],
    ['0f8fad5bd9cb469fa16570867728950e0000', null],
    ['', null],
  ])('%j', (text, code) => {
    expect(readPastedCode(text)).toBe(code);
  });
});

describe('the extra providers setting', () => {
  it.each([
    [undefined, ['kakao']],
    ['', []],
    [' Naver , KAKAO ', ['kakao', 'naver']],
    ['naver,google,line', ['naver']],
  ])('%j', (setting, ids) => {
    expect(extraProviders(setting)).toEqual(ids);
  });
});

describe('the address a provider sign-in returns to', () => {
  it.each([
    ['?code=c1', true, { address: '/', back: { code: 'c1', error: null } }],
    ['?start&code=c1', true, { address: '/?start=', back: { code: 'c1', error: null } }],
    ['?error=access_denied&error_description=declined', true, { address: '/', back: { code: null, error: 'declined' } }],
    ['?code=c1', false, null],
    ['?x=1', true, null],
  ])('%s (started here: %s)', (search, pending, expected) => {
    expect(withoutSignInReturn('/', search, '', pending)).toEqual(expected);
  });
});
