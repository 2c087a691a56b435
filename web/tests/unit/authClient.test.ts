import { beforeEach, describe, expect, it } from 'vitest';
import { createAuthClient, SESSION_KEY } from '../../src/cloud/authClient';

const NOW = 1_800_000_000_000;

function session(refresh: string, expiresInS: number, id = 'u1') {
  return { access_token: `acc-${refresh}`, refresh_token: refresh, expires_at: Math.floor(NOW / 1000) + expiresInS, user: { id, email: 'a@crew.kr' } };
}

/** A backend answering from a table of routes; records what it was asked. */
function backend(routes: Record<string, (body: any) => { status: number; json: unknown } | Error>) {
  const calls: { path: string; body: any; auth: string | null }[] = [];
  const fetch = async (url: string | URL | Request, init?: RequestInit) => {
    const path = String(url);
    const body = init?.body ? JSON.parse(String(init.body)) : null;
    calls.push({ path, body, auth: (init?.headers as Record<string, string>)?.Authorization ?? null });
    const answer = routes[path]?.(body) ?? { status: 404, json: { message: 'not found', code: '404' } };
    if (answer instanceof Error) throw answer;
    return new Response(JSON.stringify(answer.json), { status: answer.status });
  };
  return { fetch: fetch as typeof globalThis.fetch, calls };
}

function client(fetch: typeof globalThis.fetch) {
  const timers: { fn: () => void; ms: number }[] = [];
  const c = createAuthClient({ storage: localStorage, fetch, now: () => NOW, setTimer: (fn, ms) => timers.push({ fn, ms }), clearTimer: () => undefined });
  return { c, timers };
}

beforeEach(() => localStorage.clear());

describe('session', () => {
  it('is kept after a verified code and renewed a minute before it ends', async () => {
    const b = backend({
      '/api/auth/verify': () => ({ status: 200, json: session('r1', 900) }),
      '/api/auth/token': (body) => ({ status: 200, json: session(body.refresh_token === 'r1' ? 'r2' : 'bad', 900) }),
    });
    const { c, timers } = client(b.fetch);
    await c.verifyCode(' a@crew.kr ', '123456');
    expect(b.calls[0].body).toEqual({ email: 'a@crew.kr', code: '123456' });
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!).refresh_token).toBe('r1');
    expect(timers.at(-1)!.ms).toBe(840_000);
    await c.refresh();
    expect(c.session()!.refresh_token).toBe('r2');
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!).refresh_token).toBe('r2');
  });

  it('a session that ends far in the future is not renewed at once', () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 200 * 24 * 3600)));
    const b = backend({});
    const { timers } = client(b.fetch);
    expect(timers.at(-1)!.ms).toBe(2 ** 31 - 1);
    timers.at(-1)!.fn();
    expect(b.calls).toEqual([]);
  });

  it('tells its listeners whether the change was made here or by another window', async () => {
    const b = backend({ '/api/auth/verify': () => ({ status: 200, json: session('r1', 900) }) });
    const { c } = client(b.fetch);
    const heard: unknown[] = [];
    c.onChange((s, elsewhere) => heard.push([s?.user.id ?? null, elsewhere]));
    await c.verifyCode('a@crew.kr', '123456');
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r9', 900, 'u2')));
    window.dispatchEvent(new StorageEvent('storage', { key: SESSION_KEY, storageArea: localStorage }));
    localStorage.removeItem(SESSION_KEY);
    window.dispatchEvent(new StorageEvent('storage', { key: SESSION_KEY, storageArea: localStorage }));
    expect(heard).toEqual([
      ['u1', false],
      ['u2', true],
      [null, true],
    ]);
    c.dispose();
  });

  it('signs out cleanly when the backend refuses the refresh', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 10)));
    const b = backend({ '/api/auth/token': () => ({ status: 401, json: { message: 'refresh token was already used', code: '401' } }) });
    const { c } = client(b.fetch);
    const heard: unknown[] = [];
    c.onChange((s) => heard.push(s));
    expect(await c.accessToken()).toBeNull();
    expect(c.session()).toBeNull();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(heard).toEqual([null]);
  });

  it('keeps the session when the refresh fails for want of a connection, and tries again later', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 10)));
    const b = backend({ '/api/auth/token': () => new TypeError('Failed to fetch') });
    const { c, timers } = client(b.fetch);
    await expect(c.refresh()).rejects.toThrow('Failed to fetch');
    expect(c.session()!.refresh_token).toBe('r1');
    expect(timers.at(-1)!.ms).toBe(30_000);
  });

  it('takes a token another window already rotated instead of presenting the used one', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 10)));
    const b = backend({ '/api/auth/token': () => ({ status: 401, json: { message: 'used', code: '401' } }) });
    const { c } = client(b.fetch);
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r2', 900)));
    expect(await c.accessToken()).toBe('acc-r2');
    expect(b.calls).toEqual([]);
  });

  it('retries an authorised call once after a 401 with a renewed token', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 900)));
    let first = true;
    const b = backend({
      '/api/db/vaults/select': () => (first ? ((first = false), { status: 401, json: { message: 'expired', code: '401' } }) : { status: 200, json: [] }),
      '/api/auth/token': () => ({ status: 200, json: session('r2', 900) }),
    });
    const { c } = client(b.fetch);
    expect(await c.request('/api/db/vaults/select', {})).toEqual([]);
    expect(b.calls.map((x) => x.auth)).toEqual(['Bearer acc-r1', null, 'Bearer acc-r2']);
  });

  it('signs out here even when the backend cannot be told', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify(session('r1', 900)));
    const b = backend({ '/api/auth/logout': () => new TypeError('Failed to fetch') });
    const { c } = client(b.fetch);
    await c.signOut();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });
});
