// The cloud controller: follows the backend session, runs the sign-in
// operations for the forms and signs out without losing unsaved work.
import { BackendError, type AuthClient, type Session } from './authClient';
import { failText, isOfflineError } from './failText';
import { readPastedCode } from './desktopCode';
import { storeLoginReturn } from './loginReturn';
import type { MemberStore } from './memberStore';
import { extraProviders, isProviderId, PROVIDERS, type ProviderId } from './providers';

export type CloudPhase = 'off' | 'checking' | 'signed-out' | 'ready';

export interface Account {
  id: string;
  email: string;
}

export interface CloudState {
  phase: CloudPhase;
  account: Account | null;
  /** The account was signed in by another window of this browser, not here. */
  fromOtherWindow?: boolean;
}

/** Something that keeps the member's books on the server (the vault or team saver). */
export interface Saver {
  /** Pushes what is not yet on the server; true when nothing is left unsaved. */
  flush(): Promise<boolean>;
  stop(): void;
}

export type SignOutResult = { done: true } | { done: false; unsaved: string };

const VAULT_KEY_PREFIX = 'tallybird:vault-key:';
const VAULT_DIRTY_PREFIX = 'tallybird:vault-dirty:';
export const NO_BACKEND = '계정 서버가 없는 빌드예요';
const UNSAVED_TEXT = '아직 계정에 올리지 못한 변경이 있어요. 지금 로그아웃하면 이 변경은 이 기기에만 남아요.';

const PROVIDER_NAMES: Record<string, string> = { 'custom:kakao': '카카오', 'custom:naver': '네이버' };

/** The e-mail an account screen shows. */
export function displayEmail(email: string | null | undefined, provider?: string | null): string {
  if (email) return email;
  const name = provider ? PROVIDER_NAMES[provider] : undefined;
  return name ? `${name} 계정` : '이메일 없는 계정';
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export interface CloudDeps {
  auth: AuthClient | null;
  members: MemberStore;
  storage?: Storage | null;
  /** True while the window's latest settings could not be written on this machine. */
  localUnsaved?: () => boolean;
  /** The desktop build: provider sign-ins run in the system browser. */
  desktop?: boolean;
  /** The configured web origin, whose desktop login page ends a desktop sign-in. */
  webOrigin?: string;
  /** The build's extra providers (kakao, naver) that may be offered. */
  extraProviders?: ProviderId[];
  /** Opens an address in the system browser (the desktop bridge). */
  openExternal?: (url: string) => Promise<void>;
  /** True while the window holds work that a trip to a provider's page would lose. */
  holdsWork?: () => boolean;
  /** The page's address, and leaving for another one. */
  page?: { origin: string; pathname: string; hash: string; assign(url: string): void };
}

export function createCloudController(deps: CloudDeps) {
  const { auth } = deps;
  const storage = deps.storage === undefined ? globalThis.localStorage : deps.storage;
  const accountOf = (s: Session | null): Account | null => (s ? { id: s.user.id, email: displayEmail(s.user.email) } : null);
  let state: CloudState = auth ? { phase: 'checking', account: accountOf(auth.session()) } : { phase: 'off', account: null };
  const listeners = new Set<(s: CloudState) => void>();
  const savers = new Set<Saver>();
  const desktop = deps.desktop ?? false;
  const allowedExtras = deps.extraProviders ?? extraProviders();
  const page = deps.page ?? (typeof location !== 'undefined' ? { origin: location.origin, pathname: location.pathname, hash: location.hash, assign: (url: string) => location.assign(url) } : null);
  // What the server offers; nothing until it has said.
  let offered: ProviderId[] = [];

  function set(next: CloudState): void {
    state = next;
    for (const l of [...listeners]) l(state);
  }

  function follow(s: Session | null, elsewhere = false): void {
    if (!s) return set({ phase: 'signed-out', account: null });
    if (state.account?.id === s.user.id && state.phase === 'ready') return;
    set({ phase: 'ready', account: accountOf(s), ...(elsewhere ? { fromOtherWindow: true } : {}) });
  }

  function keysWith(prefix: string): string[] {
    const keys: string[] = [];
    try {
      for (let i = 0; i < (storage?.length ?? 0); i++) {
        const key = storage!.key(i);
        if (key?.startsWith(prefix)) keys.push(key);
      }
    } catch {
      // Unreadable storage holds nothing to clean.
    }
    return keys;
  }

  function remove(keys: string[]): void {
    for (const key of keys) {
      try {
        storage?.removeItem(key);
      } catch {
        // Best effort.
      }
    }
  }

  async function exchange(code: string): Promise<string | null> {
    try {
      await auth!.exchangeCode(code);
      return null;
    } catch (e) {
      const message = messageOf(e);
      if (isOfflineError(message)) return failText('로그인하지 못했어요.', message);
      return failText('코드가 맞지 않거나 시간이 지났어요. 로그인 버튼을 다시 눌러 주세요.', message);
    }
  }

  const controller = {
    get state() {
      return state;
    },
    /** The extra providers offered here (kakao, naver), in that order. */
    get socials(): ProviderId[] {
      return auth ? allowedExtras.filter((id) => offered.includes(id)) : [];
    },
    get canGoogle(): boolean {
      return !!auth && offered.includes('google');
    },
    desktop,
    holdsWork: (): boolean => deps.holdsWork?.() ?? false,
    /** A sign-in failure to show the next time the sign-in form opens. */
    notice: null as string | null,

    /** Asks the server which providers it offers; a server that cannot say offers none. */
    async loadProviders(): Promise<void> {
      if (!auth) return;
      try {
        offered = (await auth.providers()).filter(isProviderId);
      } catch {
        offered = [];
      }
      set({ ...state });
    },
    subscribe(listener: (s: CloudState) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    addSaver(saver: Saver): () => void {
      savers.add(saver);
      return () => savers.delete(saver);
    },

    /** Confirms the stored session with the backend (renewing it when due) and follows its changes. */
    async start(): Promise<void> {
      if (!auth) return;
      void controller.loadProviders();
      auth.onChange(follow);
      const s = auth.session();
      if (!s) return set({ phase: 'signed-out', account: null });
      try {
        await auth.accessToken();
      } catch {
        // Offline: the stored session stands until the backend can be asked.
      }
      follow(auth.session());
    },

    async sendCode(email: string): Promise<string | null> {
      if (!auth) return NO_BACKEND;
      try {
        await auth.sendCode(email);
        return null;
      } catch (e) {
        return failText('코드를 보내지 못했어요.', sendRefusal(e));
      }
    },

    async verifyCode(email: string, code: string): Promise<string | null> {
      if (!auth) return NO_BACKEND;
      try {
        await auth.verifyCode(email, code);
        return null;
      } catch (e) {
        const message = messageOf(e);
        if (isOfflineError(message)) return failText('코드를 확인하지 못했어요.', message);
        return failText('코드가 맞지 않거나 시간이 지났어요.', codeRefusal(e));
      }
    },

    /** Browser provider sign-in: the page leaves for the provider and comes back with a code. */
    async social(id: ProviderId): Promise<string | null> {
      if (!auth) return NO_BACKEND;
      try {
        if (!page) throw new Error('no page address');
        storeLoginReturn(page.pathname + page.hash);
        page.assign(await auth.startProviderSignIn(id, `${page.origin}/`));
        return null;
      } catch (e) {
        return failText(`${PROVIDERS[id].name} 로그인을 시작하지 못했어요.`, messageOf(e));
      }
    },

    /** Desktop provider sign-in: the provider's page opens in the system browser and ends on the desktop login page. */
    async oauthDesktop(id: ProviderId): Promise<string | null> {
      if (!auth) return NO_BACKEND;
      let url: string;
      try {
        url = await auth.startProviderSignIn(id, `${deps.webOrigin ?? ''}/desktop-login.html`);
      } catch (e) {
        return failText(`${PROVIDERS[id].name} 로그인을 시작하지 못했어요.`, messageOf(e) || '로그인 주소를 받지 못했어요');
      }
      try {
        if (!deps.openExternal) throw new Error('no browser bridge');
        await deps.openExternal(url);
        return null;
      } catch (e) {
        return failText('브라우저를 열지 못했어요.', messageOf(e));
      }
    },

    /** Takes the code pasted from the desktop login page and signs in with it. */
    async finishDesktopLogin(pasted: string): Promise<string | null> {
      if (!auth) return NO_BACKEND;
      const code = readPastedCode(pasted);
      if (!code) return '코드 모양이 아니에요. 브라우저 페이지의 「코드 복사」로 복사해 붙여 넣어 주세요.';
      return exchange(code);
    },

    /** A browser provider sign-in came back with this code (null when none was waiting here). */
    async finishRedirect(code: string): Promise<string | null> {
      if (!auth || !auth.hasPendingSignIn()) return null;
      return exchange(code);
    },

    /**
     * Signs out. Unsaved books are pushed first; when some cannot be, nothing happens
     * unless `force` is given, and the caller asks the operator with the returned text.
     */
    async signOut(options: { purge?: boolean; force?: boolean } = {}): Promise<SignOutResult> {
      const member = state.account?.id ?? deps.members.currentMember();
      if (!options.force) {
        const flushed = await Promise.all([...savers].map((s) => s.flush().catch(() => false)));
        const dirty = member ? keysWith(VAULT_DIRTY_PREFIX + member).length > 0 : false;
        const local = !options.purge && (deps.localUnsaved?.() ?? false);
        if (flushed.includes(false) || dirty || local) return { done: false, unsaved: UNSAVED_TEXT };
      }
      for (const s of savers) s.stop();
      // Vault keys never outlive the session. Unsaved markers stay (except for a purged
      // member), so the next sign-in knows this machine holds newer work than the server.
      remove(keysWith(VAULT_KEY_PREFIX));
      if (options.purge && member) {
        remove(keysWith(VAULT_DIRTY_PREFIX + member));
        deps.members.purgeMember(member);
      }
      if (auth) await auth.signOut();
      set({ phase: auth ? 'signed-out' : 'off', account: null });
      return { done: true };
    },
  };
  return controller;
}

export type CloudController = ReturnType<typeof createCloudController>;

// The backend speaks in codes; the operator reads Korean.
function sendRefusal(e: unknown): string {
  if (e instanceof BackendError && e.status === 429) return `잠시 뒤에 다시 받아 주세요 (${e.message})`;
  if (e instanceof BackendError && e.code === 'email_send_failed') return `메일을 보내지 못했어요 (${e.message})`;
  return messageOf(e);
}

function codeRefusal(e: unknown): string {
  if (!(e instanceof BackendError)) return messageOf(e);
  if (e.code === 'otp_invalid') return `코드가 맞지 않아요 (${e.message})`;
  if (e.code === 'otp_expired') return `코드의 10분이 지났어요. 코드를 다시 받아 주세요 (${e.message})`;
  if (e.code === 'otp_used') return `이미 쓴 코드예요. 코드를 다시 받아 주세요 (${e.message})`;
  if (e.code === 'otp_attempts') return `5번 틀려서 이 코드는 더 쓸 수 없어요. 코드를 다시 받아 주세요 (${e.message})`;
  return e.message;
}
