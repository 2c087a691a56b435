// The cloud controller: follows the backend session, runs the sign-in
// operations for the forms and signs out without losing unsaved work.
import { BackendError, type AuthClient, type Session } from './authClient';
import { failText, isOfflineError } from './failText';
import type { MemberStore } from './memberStore';

export type CloudPhase = 'off' | 'checking' | 'signed-out' | 'ready';

export interface Account {
  id: string;
  email: string;
}

export interface CloudState {
  phase: CloudPhase;
  account: Account | null;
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
}

export function createCloudController(deps: CloudDeps) {
  const { auth } = deps;
  const storage = deps.storage === undefined ? globalThis.localStorage : deps.storage;
  const accountOf = (s: Session | null): Account | null => (s ? { id: s.user.id, email: displayEmail(s.user.email) } : null);
  let state: CloudState = auth ? { phase: 'checking', account: accountOf(auth.session()) } : { phase: 'off', account: null };
  const listeners = new Set<(s: CloudState) => void>();
  const savers = new Set<Saver>();

  function set(next: CloudState): void {
    state = next;
    for (const l of [...listeners]) l(state);
  }

  function follow(s: Session | null): void {
    if (!s) return set({ phase: 'signed-out', account: null });
    if (state.account?.id === s.user.id && state.phase === 'ready') return;
    set({ phase: 'ready', account: accountOf(s) });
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

  const controller = {
    get state() {
      return state;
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
