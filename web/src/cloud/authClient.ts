// The accounts backend client: e-mail codes, the session (kept in local storage
// so the next visit starts signed in), refresh before the access token ends,
// and authorised calls of the fixed table and RPC routes.
import { challengeOf, newVerifier, VERIFIER_KEY } from './pkce';

export const SESSION_KEY = 'sb-tallybird-auth-token';
// Every call is abandoned after this long.
export const REQUEST_TIMEOUT_MS = 15_000;
// The access token is renewed this long before it ends.
const REFRESH_AHEAD_MS = 60_000;
// After a refresh that failed for want of a connection, try again after this long.
const REFRESH_RETRY_MS = 30_000;
// Timers fire at once beyond 2^31 - 1 ms; a later renewal is re-planned when this one fires.
const MAX_TIMER_MS = 2 ** 31 - 1;

export interface SessionUser {
  id: string;
  email: string | null;
}

export interface Session {
  access_token: string;
  refresh_token: string;
  /** Seconds since the epoch. */
  expires_at: number;
  user: SessionUser;
}

/** Told of every change of the signed-in user; `elsewhere` when another window of this browser made it. */
export type SessionListener = (s: Session | null, elsewhere: boolean) => void;

/** A refusal of the backend: its message and code ("23505" for unique keys). */
export class BackendError extends Error {
  constructor(
    message: string,
    readonly code: string,
    readonly status: number,
  ) {
    super(message);
  }
}

export interface AuthClientDeps {
  base?: string;
  storage?: Storage | null;
  /** Where the provider sign-in's verifier waits while the page is away (session storage by default). */
  verifierStorage?: Storage | null;
  fetch?: typeof fetch;
  now?: () => number;
  setTimer?: (fn: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

function readSession(storage: Storage | null): Session | null {
  try {
    const value = JSON.parse(storage?.getItem(SESSION_KEY) ?? 'null');
    if (!value || typeof value !== 'object') return null;
    const { access_token, refresh_token, expires_at, user } = value as Session;
    if (typeof access_token !== 'string' || typeof refresh_token !== 'string' || typeof expires_at !== 'number') return null;
    if (!user || typeof user.id !== 'string' || !user.id) return null;
    return { access_token, refresh_token, expires_at, user: { id: user.id, email: typeof user.email === 'string' ? user.email : null } };
  } catch {
    return null;
  }
}

function asSession(value: unknown): Session {
  const s = value as Session;
  if (!s || typeof s.access_token !== 'string' || typeof s.refresh_token !== 'string' || !s.user?.id)
    throw new Error('로그인 응답을 읽지 못했어요');
  return { access_token: s.access_token, refresh_token: s.refresh_token, expires_at: Number(s.expires_at), user: { id: s.user.id, email: s.user.email ?? null } };
}

/** One call of a backend route, abandoned after 15 s; a refusal throws BackendError. */
export async function callBackend<T>(doFetch: typeof fetch, url: string, body: unknown, token: string | null, method = 'POST'): Promise<T> {
  const controller = new AbortController();
  const abort = setTimeout(() => controller.abort(new DOMException('요청 시간이 지났어요 (timed out)', 'AbortError')), REQUEST_TIMEOUT_MS);
  try {
    const headers: Record<string, string> = {};
    if (method === 'POST') headers['Content-Type'] = 'application/json';
    if (token) headers.Authorization = `Bearer ${token}`;
    const res = await doFetch(url, {
      method,
      headers,
      body: method === 'POST' ? JSON.stringify(body ?? {}) : undefined,
      signal: controller.signal,
      credentials: 'omit',
      cache: 'no-store',
    });
    let data: unknown = null;
    try {
      data = await res.json();
    } catch {
      data = null;
    }
    if (!res.ok) {
      const err = (data ?? {}) as { message?: unknown; code?: unknown };
      throw new BackendError(typeof err.message === 'string' ? err.message : `HTTP ${res.status}`, typeof err.code === 'string' ? err.code : String(res.status), res.status);
    }
    return data as T;
  } finally {
    clearTimeout(abort);
  }
}

export function createAuthClient(deps: AuthClientDeps = {}) {
  const base = deps.base ?? '';
  const storage = deps.storage === undefined ? safeStorage() : deps.storage;
  const verifierStorage = deps.verifierStorage === undefined ? safeStorage('sessionStorage') : deps.verifierStorage;
  const doFetch = deps.fetch ?? ((...a: Parameters<typeof fetch>) => fetch(...a));
  const now = deps.now ?? Date.now;
  const setTimer = deps.setTimer ?? ((fn, ms) => setTimeout(fn, ms));
  const clearTimer = deps.clearTimer ?? ((t) => clearTimeout(t as ReturnType<typeof setTimeout>));
  let session = readSession(storage);
  let timer: unknown = null;
  let refreshing: Promise<Session | null> | null = null;
  const listeners = new Set<SessionListener>();

  function persist(next: Session | null): void {
    try {
      if (next) storage?.setItem(SESSION_KEY, JSON.stringify(next));
      else storage?.removeItem(SESSION_KEY);
    } catch {
      // Without storage the session lasts for this window only.
    }
  }

  function change(next: Session | null): void {
    const before = session?.user.id ?? null;
    session = next;
    persist(next);
    schedule();
    if ((next?.user.id ?? null) !== before) for (const l of listeners) l(next, false);
  }

  function schedule(): void {
    if (timer !== null) clearTimer(timer);
    timer = null;
    if (!session) return;
    const wait = Math.max(0, session.expires_at * 1000 - REFRESH_AHEAD_MS - now());
    timer = wait > MAX_TIMER_MS ? setTimer(schedule, MAX_TIMER_MS) : setTimer(() => void refresh(), wait);
  }

  function call<T>(path: string, body: unknown, token: string | null, method = 'POST'): Promise<T> {
    return callBackend<T>(doFetch, base + path, body, token, method);
  }

  // Another window may have rotated the token meanwhile: the stored one wins,
  // because presenting a used refresh token ends the session on the server.
  async function refreshOnce(): Promise<Session | null> {
    const stored = readSession(storage);
    if (stored && session && stored.user.id === session.user.id && stored.refresh_token !== session.refresh_token) {
      session = stored;
      if (stored.expires_at * 1000 - REFRESH_AHEAD_MS > now()) {
        schedule();
        return stored;
      }
    }
    if (!session) return null;
    try {
      change(asSession(await call('/api/auth/token', { refresh_token: session.refresh_token }, null)));
      return session;
    } catch (e) {
      if (e instanceof BackendError && e.status >= 400 && e.status < 500) {
        // The server no longer knows this session: sign out here too, cleanly.
        change(null);
        return null;
      }
      if (timer !== null) clearTimer(timer);
      timer = setTimer(() => void refresh(), REFRESH_RETRY_MS);
      throw e;
    }
  }

  function refresh(): Promise<Session | null> {
    refreshing ??= withLock(refreshOnce).finally(() => {
      refreshing = null;
    });
    return refreshing;
  }

  /** A valid access token, renewed first when it is about to end; null when signed out. */
  async function accessToken(): Promise<string | null> {
    if (!session) return null;
    if (session.expires_at * 1000 - REFRESH_AHEAD_MS <= now()) return (await refresh())?.access_token ?? null;
    return session.access_token;
  }

  // A storage event means another window signed in, refreshed or signed out.
  const onStorage = (e: StorageEvent) => {
    if (e.key !== SESSION_KEY && e.key !== null) return;
    const next = readSession(storage);
    const before = session?.user.id ?? null;
    session = next;
    schedule();
    if ((next?.user.id ?? null) !== before) for (const l of listeners) l(next, true);
  };
  if (typeof window !== 'undefined') window.addEventListener('storage', onStorage);
  schedule();

  return {
    session: () => session,
    onChange(listener: SessionListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async sendCode(email: string): Promise<void> {
      await call('/api/auth/otp', { email: email.trim() }, null);
    },
    async verifyCode(email: string, code: string): Promise<Session> {
      const next = asSession(await call('/api/auth/verify', { email: email.trim(), code }, null));
      change(next);
      return next;
    },
    refresh,
    accessToken,
    /** The providers the server offers ([] when it offers none). */
    async providers(): Promise<string[]> {
      const reply = await call<{ providers?: unknown }>('/api/auth/providers', null, null, 'GET');
      return Array.isArray(reply?.providers) ? reply.providers.filter((p): p is string => typeof p === 'string') : [];
    },
    /**
     * Starts a provider sign-in that returns to `redirectTo`: keeps a new verifier and
     * gives the provider's address to open.
     */
    async startProviderSignIn(provider: string, redirectTo: string): Promise<string> {
      const verifier = newVerifier();
      try {
        verifierStorage?.setItem(VERIFIER_KEY, verifier);
      } catch {
        throw new Error('로그인 정보를 이 창에 보관하지 못했어요');
      }
      const reply = await call<{ url?: unknown }>(
        '/api/auth/oauth/start',
        { provider, redirect_to: redirectTo, code_challenge: await challengeOf(verifier), code_challenge_method: 'S256' },
        null,
      );
      if (typeof reply?.url !== 'string' || !/^https?:\/\//.test(reply.url)) throw new Error('로그인 주소를 받지 못했어요');
      return reply.url;
    },
    /** True while a provider sign-in started here waits for its code. */
    hasPendingSignIn(): boolean {
      try {
        return !!verifierStorage?.getItem(VERIFIER_KEY);
      } catch {
        return false;
      }
    },
    /** Swaps the sign-in's one-time code, with the verifier kept here, for a session. */
    async exchangeCode(code: string): Promise<Session> {
      let verifier: string | null = null;
      try {
        verifier = verifierStorage?.getItem(VERIFIER_KEY) ?? null;
        // Any attempt spends the code on the server, so the verifier goes with it.
        verifierStorage?.removeItem(VERIFIER_KEY);
      } catch {
        // Unreadable storage keeps no verifier.
      }
      if (!verifier) throw new BackendError('이 창에서 시작한 로그인이 없어요', 'no_verifier', 400);
      const next = asSession(await call('/api/auth/exchange', { auth_code: code, code_verifier: verifier }, null));
      change(next);
      return next;
    },
    /** Ends the session here at once; the server is told when it can be reached. */
    async signOut(): Promise<void> {
      const token = session?.access_token ?? null;
      change(null);
      if (token) await call('/api/auth/logout', {}, token).catch(() => undefined);
    },
    /** An authorised call of a fixed route ("/api/db/vaults/select", "/api/rpc/…"). */
    async request<T>(path: string, body: unknown): Promise<T> {
      const token = await accessToken();
      if (!token) throw new BackendError('로그인이 필요해요', '401', 401);
      try {
        return await call<T>(path, body, token);
      } catch (e) {
        // An access token ended early (server restart, clock skew): renew once and retry.
        if (!(e instanceof BackendError) || e.status !== 401) throw e;
        const renewed = await refresh();
        if (!renewed) throw e;
        return call<T>(path, body, renewed.access_token);
      }
    },
    dispose(): void {
      if (timer !== null) clearTimer(timer);
      if (typeof window !== 'undefined') window.removeEventListener('storage', onStorage);
    },
  };
}

export type AuthClient = ReturnType<typeof createAuthClient>;

// Windows of one browser refresh one at a time, so a rotated token is never presented twice.
function withLock<T>(fn: () => Promise<T>): Promise<T> {
  const locks = typeof navigator !== 'undefined' ? (navigator as Navigator & { locks?: LockManager }).locks : undefined;
  return locks ? (locks.request('tallybird-auth-refresh', fn) as Promise<T>) : fn();
}

function safeStorage(kind: 'localStorage' | 'sessionStorage' = 'localStorage'): Storage | null {
  try {
    return globalThis[kind] ?? null;
  } catch {
    return null;
  }
}
