// The vault controller: follows the signed-in account, reads its vault
// record, makes, opens, recovers and deletes the vault, and keeps the books
// saved sealed through the autosaver. The core fixes the record's formats
// and texts; WebCrypto does the sealing. The vault key never leaves
// WebCrypto: it is a non-extractable key, kept on this machine in IndexedDB
// (in the desktop window: the system keyring, through the host).
import { call, callValue } from '../core/core';
import { BackendError } from './authClient';
import { createAutosaver, type Autosaver, type SaverStatus, type UpdateResult } from './autosaver';
import type { CloudController, CloudState } from './cloudController';
import { failText } from './failText';
import type { MemberStore } from './memberStore';
import { accountBadge, type AccountBadge } from './saveStatus';
import { syncDecision } from './syncDecision';
import { createTeamController, KEYS_DO_NOT_OPEN, PARKED_BACK, TeamLoadFailed, type TeamRef, type VaultHost } from './teamController';
import { clearSyncMarks, markChanged, readSyncMarks, writeDirtyBase } from './syncMarks';
import type { VaultKeyStore } from './vaultKeyStore';
import { aesKey, digestKey, openText, passwordKey, randomBytes, sealBytes, sealText, toBase64, unwrapRaw, type KdfDescriptor } from './webCrypto';

export const VAULT_ITERATIONS = 600000;
export const ACCOUNT_CHANGED = '로그인한 계정이 바뀌었어요';
export const SIGNED_OUT = '로그인이 풀렸어요. 다시 로그인해 주세요';
const DAMAGED = '보관함 내용을 열지 못했어요(망가졌을 수 있어요).';
export const KEY_FOR_VISIT =
  '이 PC의 키링을 쓸 수 없어서 보관함 열쇠를 이 창을 닫을 때까지만 기억해요. 다음에 열 때는 보관 비밀번호를 다시 넣어 주세요.';
export const TEAM_HAS_MEMBERS =
  '팀에 다른 사람이 남아 있어 지우지 않았어요. 보관함을 연 뒤 「팀」에서 팀을 먼저 지우고 계정을 지워 주세요.';
const BACKUP_BASE = 'tallybird:vault-backup';
// The discarded side of a conflict stays offered this long.
const BACKUP_LIFE_MS = 7 * 24 * 3600 * 1000;
// Signing out waits this long for the last write before asking the operator.
const FLUSH_WAIT_MS = 15000;

export type VaultPhase =
  | { kind: 'checking' }
  | { kind: 'off' }
  | { kind: 'signed-out' }
  | { kind: 'loading'; email: string }
  | { kind: 'load-failed'; email: string; error: string }
  | { kind: 'new'; email: string }
  | { kind: 'locked'; email: string }
  | { kind: 'ready'; email: string; status: SaverStatus };

/** The side a conflict choice discarded, kept on this machine. */
export interface VaultBackup {
  at: string;
  side: 'server' | 'local';
  bundle: string;
}

export interface VaultState {
  phase: VaultPhase;
  recoveryKey: string | null;
  notice: string | null;
  backup: VaultBackup | null;
  /** The team open in place of the vault, and a team whose keys this vault key cannot open. */
  team: TeamRef | null;
  lostTeam: TeamRef | null;
}

/** The member's settlement books as the vault sees them: every workspace in one bundle. */
export interface Books {
  /** The workspace bundle of the books. */
  text(): string;
  /** Replaces every workspace with a bundle's (already read by the core). */
  apply(bundle: string): Promise<void>;
  /** Called after every edit the operator makes. */
  onEdit(listener: () => void): () => void;
  /** Settles once the window has loaded the member's own books. */
  settled(): Promise<void>;
}

export interface VaultRow {
  user_id: string;
  rev: number;
  format: unknown;
  kdf: unknown;
  key_by_pass: string;
  key_by_recovery: string;
  ciphertext: string;
  updated_at: string;
}

export interface VaultDeps {
  cloud: CloudController;
  /** An authorised call of a fixed backend route. */
  request: <T>(path: string, body: unknown) => Promise<T>;
  books: Books;
  members: MemberStore;
  keys: VaultKeyStore;
  storage?: Storage | null;
  now?: () => Date;
  iterations?: number;
  /** The website's origin, which invitation links name. */
  webOrigin?: () => string;
}

interface PasswordForms {
  forms: string[];
  longEnough: boolean;
  warning?: string;
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/** The operation stops: the account changed while it waited. */
class AccountChanged extends Error {}

/** The short account state of the top bar. */
export function vaultBadge(s: VaultState): AccountBadge | null {
  const p = s.phase;
  return accountBadge(p.kind, p.kind === 'ready' ? p.status : null, s.recoveryKey !== null);
}

export function createVaultController(deps: VaultDeps) {
  const { cloud, books, keys } = deps;
  const storage = deps.storage === undefined ? globalThis.localStorage : deps.storage;
  const now = deps.now ?? (() => new Date());
  const iterations = deps.iterations ?? VAULT_ITERATIONS;
  let state: VaultState = { phase: mirror(cloud.state), recoveryKey: null, notice: null, backup: null, team: null, lostTeam: null };
  let account: { id: string; email: string } | null = null;
  let vaultKey: CryptoKey | null = null;
  let record: VaultRow | null = null;
  let saver: Autosaver | null = null;
  let dirty: number | null = null;
  let applying = false;
  const listeners = new Set<(s: VaultState) => void>();
  const statusWaiters = new Set<() => void>();

  function mirror(s: CloudState): VaultPhase {
    if (s.phase === 'ready') return { kind: 'loading', email: s.account?.email ?? '' };
    return { kind: s.phase };
  }

  function set(patch: Partial<VaultState>): void {
    state = { ...state, ...patch };
    for (const l of [...listeners]) l(state);
    for (const w of [...statusWaiters]) w();
  }

  function setPhase(phase: VaultPhase): void {
    set({ phase });
  }

  function email(): string {
    return account?.email ?? '';
  }

  /** Throws AccountChanged when the account that started an operation is gone. */
  function still(id: string): void {
    if (account?.id !== id) throw new AccountChanged();
  }

  function stopSaver(): void {
    saver?.stop();
    saver = null;
    dirty = null;
  }

  function forget(): void {
    stopSaver();
    vaultKey = null;
    record = null;
    teams.forget();
    if (state.team || state.lostTeam) set({ team: null, lostTeam: null });
  }

  function readBackup(): VaultBackup | null {
    try {
      const text = deps.members.readScoped(BACKUP_BASE);
      const b = text ? (JSON.parse(text) as VaultBackup) : null;
      if (!b || typeof b.bundle !== 'string' || typeof b.at !== 'string') return null;
      if (now().getTime() - Date.parse(b.at) > BACKUP_LIFE_MS) {
        deps.members.removeScoped(BACKUP_BASE);
        return null;
      }
      return b;
    } catch {
      return null;
    }
  }

  function keepBackup(side: VaultBackup['side'], bundle: string): void {
    const backup: VaultBackup = { at: now().toISOString(), side, bundle };
    try {
      deps.members.writeScoped(BACKUP_BASE, JSON.stringify(backup));
    } catch {
      // A full storage keeps no backup; the choice itself still goes ahead.
    }
    set({ backup });
  }

  async function readRecord(): Promise<VaultRow | null> {
    const rows = await deps.request<VaultRow[]>('/api/db/vaults/select', {});
    return rows[0] ?? null;
  }

  async function updateRecord(patch: Record<string, unknown>): Promise<VaultRow | null> {
    const rows = await deps.request<VaultRow[]>('/api/db/vaults/update', patch);
    return rows[0] ?? null;
  }

  function localBundle(): string {
    return books.text();
  }

  async function applyServer(bundle: string): Promise<void> {
    applying = true;
    try {
      await books.apply(bundle);
    } finally {
      applying = false;
    }
  }

  function startSaver(id: string, row: VaultRow, key: CryptoKey, lastSaved: string): Autosaver {
    stopSaver();
    const next = createAutosaver({
      rev: row.rev,
      lastSaved,
      seal: (text) => sealText(key, text),
      update: async (rev, ciphertext): Promise<UpdateResult> => {
        try {
          const row = await updateRecord({ rev, ciphertext });
          if (!row) return { kind: 'conflict' };
          if (account?.id === id) record = row;
          return { kind: 'saved', rev: row.rev, updatedAt: row.updated_at };
        } catch (e) {
          return { kind: 'error', error: messageOf(e) };
        }
      },
      onStatus: (status) => {
        if (saver === next && state.phase.kind === 'ready') setPhase({ kind: 'ready', email: email(), status });
      },
      onDirty: (base) => {
        if (saver !== next) return;
        dirty = base;
        // In a conflict the stored base stays the one the unsaved work began on,
        // so the next opening asks again instead of pushing over the other side.
        if (base !== null && state.phase.kind === 'ready' && state.phase.status.kind === 'conflict') return;
        writeDirtyBase(storage, id, null, base);
      },
    });
    saver = next;
    return next;
  }

  /**
   * Opens the vault with its key: checks the format and the bundle, decides
   * between the server's books and this machine's, and starts saving.
   */
  async function openWith(id: string, key: CryptoKey, row: VaultRow, force: boolean): Promise<void> {
    const plain = await openText(key, row.ciphertext);
    still(id);
    if (plain === null) throw new Error('암호문을 풀지 못했어요');
    const opened = call<{ bundle: string }>('cloud.openedVault', { format: row.format, plain });
    if (!opened.ok) throw new Error(opened.error);
    await books.settled();
    still(id);
    vaultKey = key;
    record = row;
    set({ backup: readBackup() });
    let opening: Awaited<ReturnType<typeof teams.openTeam>>;
    try {
      opening = await teams.openTeam(id, key, force);
    } catch (e) {
      if (!(e instanceof TeamLoadFailed)) throw e;
      still(id);
      setPhase({ kind: 'load-failed', email: email(), error: e.message });
      return;
    }
    still(id);
    if (opening === 'opened') return;
    if (opening === 'lost') {
      const tail = state.lostTeam?.role === 'owner' ? '. 팀을 지우고 새로 만들어 주세요' : '. 팀에서 나간 뒤 대표에게 다시 초대해 달라고 해 주세요';
      set({ notice: KEYS_DO_NOT_OPEN + tail });
    } else if (row.format === 2) {
      // Out of the team (left, removed, or the team deleted): the parked settings come back as they are.
      const updated = await updateRecord({ rev: row.rev, format: 1 }).catch(() => null);
      still(id);
      if (updated) row = record = updated;
      set({ notice: PARKED_BACK });
      force = true;
    }
    const serverText = opened.value.bundle;
    const localText = localBundle();
    const marks = readSyncMarks(storage, id);
    const decision = syncDecision({ ...marks, localText, serverText, serverRev: row.rev, force });
    let lastSaved = serverText;
    if (decision === 'take-server') {
      await applyServer(opened.value.bundle);
      still(id);
      clearSyncMarks(storage, id);
      // The core may write the state back in its own form: that is no change.
      lastSaved = localBundle();
    }
    const next = startSaver(id, row, key, lastSaved);
    setPhase({ kind: 'ready', email: email(), status: { kind: 'saved', at: row.updated_at } });
    if (decision === 'push-local') {
      next.push(localText);
      next.retry();
    } else if (decision === 'conflict') next.halt();
  }

  async function load(): Promise<void> {
    const id = account?.id;
    if (!id) return;
    forget();
    setPhase({ kind: 'loading', email: email() });
    let row: VaultRow | null;
    try {
      row = await readRecord();
    } catch (e) {
      if (account?.id === id) setPhase({ kind: 'load-failed', email: email(), error: messageOf(e) });
      return;
    }
    if (account?.id !== id) return;
    if (!row) {
      // With no vault, edits made while loading have nothing to be synced against.
      clearSyncMarks(storage, id);
      return setPhase({ kind: 'new', email: email() });
    }
    record = row;
    const key = await keys.get(id);
    if (account?.id !== id) return;
    if (key) {
      try {
        await openWith(id, key, row, false);
        return;
      } catch {
        if (account?.id !== id) return;
        // A stored key that no longer opens (the vault was made again elsewhere): ask.
        forget();
        record = row;
      }
    }
    setPhase({ kind: 'locked', email: email() });
  }

  function follow(s: CloudState): void {
    const next = s.phase === 'ready' && s.account ? s.account : null;
    if (next && account?.id === next.id) return;
    const previous = account;
    account = next ? { id: next.id, email: next.email } : null;
    forget();
    // The key stays only with the account that opened it; signing out takes every account's.
    const signedOut = !next && (s.phase === 'signed-out' || s.phase === 'off');
    if (signedOut) void keys.clear();
    else if (previous) void keys.remove(previous.id);
    if (!next) {
      set({ phase: mirror(s), recoveryKey: null, notice: null, backup: null, team: null, lostTeam: null });
      return;
    }
    set({ recoveryKey: null, notice: null, backup: null });
    void load();
  }

  // Edits while the vault is not open are marked, so its opening asks rather
  // than silently taking the server's copy.
  books.onEdit(() => {
    if (applying || !account) return;
    const kind = state.phase.kind;
    if (kind === 'ready') saver?.push(localBundle());
    else if (kind === 'loading' || kind === 'locked' || kind === 'load-failed') markChanged(storage, account.id);
  });

  function passwordForms(password: string): PasswordForms {
    return callValue<PasswordForms>('cloud.passwordForms', { password });
  }

  function freshKdf(): KdfDescriptor {
    return { alg: 'PBKDF2-SHA256', iter: iterations, salt: toBase64(randomBytes(16)) };
  }

  // Keeps the key on this machine, and says so when it will not outlast the visit.
  async function keep(id: string, key: CryptoKey, raw: Uint8Array): Promise<void> {
    if ((await keys.put(id, key, raw)) || account?.id !== id) return;
    set({ notice: state.notice ? `${state.notice} ${KEY_FOR_VISIT}` : KEY_FOR_VISIT });
  }

  /** Runs an operation for the current account; the account changing midway is its own answer. */
  async function guarded(prefix: string, op: (id: string) => Promise<string | null>): Promise<string | null> {
    const id = account?.id;
    if (!id) return SIGNED_OUT;
    try {
      return await op(id);
    } catch (e) {
      if (e instanceof AccountChanged) return ACCOUNT_CHANGED;
      return failText(prefix, messageOf(e));
    }
  }

  const host: VaultHost = {
    accountId: () => account?.id ?? null,
    still,
    request: (path, body) => deps.request(path, body),
    storage,
    webOrigin: () => deps.webOrigin?.() ?? (typeof location !== 'undefined' ? location.origin : ''),
    vaultKey: () => vaultKey,
    phaseReady: () => state.phase.kind === 'ready',
    localBundle,
    async applyBundle(bundle) {
      const opened = call<{ bundle: string }>('cloud.openedVault', { format: 1, plain: bundle });
      if (!opened.ok) throw new Error(opened.error);
      await applyServer(opened.value.bundle);
    },
    useSaver(next, status) {
      stopSaver();
      saver = next;
      setPhase({ kind: 'ready', email: email(), status });
    },
    reportStatus(from, status) {
      if (saver === from && state.phase.kind === 'ready') setPhase({ kind: 'ready', email: email(), status });
    },
    setDirty(from, base) {
      if (saver === from) dirty = base;
    },
    stopSaver,
    setTeam: (team, lostTeam) => set({ team, lostTeam }),
    setNotice: (notice) => set({ notice }),
    async park() {
      const id = account?.id;
      const key = vaultKey;
      if (!id || !key) return SIGNED_OUT;
      stopSaver();
      try {
        const row = await readRecord();
        still(id);
        if (!row) return '계정에 보관함이 없어요';
        const updated = await updateRecord({ rev: row.rev, format: 2, ciphertext: await sealText(key, localBundle()) });
        still(id);
        if (!updated) return '다른 기기에서 방금 바뀌었어요. 다시 해 주세요';
        record = updated;
        return null;
      } catch (e) {
        if (e instanceof AccountChanged) throw e;
        return messageOf(e);
      }
    },
    async reopen() {
      const id = account?.id;
      const key = vaultKey;
      if (!id || !key) return SIGNED_OUT;
      try {
        const row = await readRecord();
        still(id);
        if (!row) return '계정에 보관함이 없어요';
        await openWith(id, key, row, true);
        return null;
      } catch (e) {
        if (e instanceof AccountChanged) throw e;
        return messageOf(e);
      }
    },
  };
  const teams = createTeamController(host);

  const controller = {
    get state() {
      return state;
    },
    /** The team operations of the account sheet. */
    teams,
    subscribe(listener: (s: VaultState) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    create(password: string): Promise<string | null> {
      return guarded('보관함을 만들지 못했어요.', async (id) => {
        const { forms, longEnough, warning } = passwordForms(password);
        if (!longEnough) return warning ?? '';
        const raw = randomBytes(32);
        try {
          const key = await aesKey(raw);
          const kdf = freshKdf();
          const recovery = callValue<string>('cloud.recoveryKey', { random: toBase64(randomBytes(20)) });
          const normalised = callValue<string>('cloud.normaliseCode', { typed: recovery });
          await books.settled();
          const body = {
            format: 1,
            kdf,
            key_by_pass: await sealBytes(await passwordKey(forms[0], kdf), raw),
            key_by_recovery: await sealBytes(await digestKey(normalised), raw),
            ciphertext: await sealText(key, localBundle()),
          };
          still(id);
          let rows: VaultRow[];
          try {
            rows = await deps.request<VaultRow[]>('/api/db/vaults/insert', body);
          } catch (e) {
            still(id);
            if (e instanceof BackendError && e.code === '23505') {
              await load();
              return '다른 기기에서 이미 보관함을 만들었어요. 그때 정한 보관 비밀번호로 열어 주세요';
            }
            return failText('보관함을 만들지 못했어요.', messageOf(e));
          }
          still(id);
          set({ recoveryKey: recovery });
          await openWith(id, key, rows[0], true);
          await keep(id, key, raw);
          return null;
        } finally {
          raw.fill(0);
        }
      });
    },

    unlock(password: string): Promise<string | null> {
      return guarded(DAMAGED, async (id) => {
        if (!record) return SIGNED_OUT;
        const row = record;
        const kdf = call<KdfDescriptor>('cloud.vaultKdf', { record: row });
        if (!kdf.ok) return kdf.error;
        let raw: Uint8Array<ArrayBuffer> | null = null;
        for (const form of passwordForms(password).forms) {
          raw = await unwrapRaw(await passwordKey(form, kdf.value), row.key_by_pass);
          if (raw) break;
        }
        still(id);
        if (!raw) return '보관 비밀번호가 맞지 않아요';
        try {
          const key = await aesKey(raw);
          await openWith(id, key, row, false);
          await keep(id, key, raw);
          return null;
        } finally {
          raw.fill(0);
        }
      });
    },

    recover(typedKey: string, newPassword: string): Promise<string | null> {
      return guarded('복구하지 못했어요.', async (id) => {
        if (!record) return SIGNED_OUT;
        const row = record;
        const { forms, longEnough, warning } = passwordForms(newPassword);
        if (!longEnough) return warning ?? '';
        const normalised = callValue<string>('cloud.normaliseCode', { typed: typedKey });
        const raw = await unwrapRaw(await digestKey(normalised), row.key_by_recovery);
        still(id);
        if (!raw) return '복구 키가 맞지 않아요';
        try {
          const kdf = freshKdf();
          const keyByPass = await sealBytes(await passwordKey(forms[0], kdf), raw);
          const key = await aesKey(raw);
          let updated: VaultRow | null;
          try {
            updated = await updateRecord({ rev: row.rev, kdf, key_by_pass: keyByPass });
          } catch (e) {
            still(id);
            return failText('보관 비밀번호를 바꾸지 못했어요.', messageOf(e));
          }
          still(id);
          if (!updated) {
            await load();
            return '다른 기기에서 방금 바뀌었어요. 다시 해 주세요';
          }
          record = updated;
          try {
            await openWith(id, key, updated, false);
            await keep(id, key, raw);
          } catch (e) {
            if (e instanceof AccountChanged) throw e;
            return failText('보관 비밀번호는 새로 바뀌었어요. 다만 보관함 내용을 열지 못했어요.', messageOf(e));
          }
          return null;
        } finally {
          raw.fill(0);
        }
      });
    },

    resetVault(): Promise<string | null> {
      return guarded('보관함을 지우지 못했어요.', async (id) => {
        stopSaver();
        await deps.request('/api/db/vaults/delete', {});
        vaultKey = null;
        record = null;
        await keys.remove(id);
        clearSyncMarks(storage, id);
        if (account?.id === id) setPhase({ kind: 'new', email: email() });
        return null;
      });
    },

    /**
     * Deletes the account on the server, then forgets it here: no saver, no
     * vault key of this machine, the member's keys purged, signed out.
     */
    async deleteAccount(): Promise<string | null> {
      const id = account?.id;
      if (!id) return SIGNED_OUT;
      try {
        await deps.request('/api/rpc/delete_my_account', {});
      } catch (e) {
        if (account?.id !== id) return ACCOUNT_CHANGED;
        if (messageOf(e).includes('TEAM_HAS_MEMBERS')) return TEAM_HAS_MEMBERS;
        return failText('계정을 지우지 못했어요.', messageOf(e));
      }
      stopSaver();
      vaultKey = null;
      record = null;
      clearSyncMarks(storage, id);
      try {
        await keys.clear();
        await cloud.signOut({ purge: true, force: true });
      } catch (e) {
        return failText('계정은 지웠어요. 이 기기의 로그인 정리만 못 했으니 창을 새로 고쳐 주세요.', messageOf(e));
      }
      return null;
    },

    ackRecoveryKey(): void {
      set({ recoveryKey: null });
    },
    ackNotice(): void {
      set({ notice: null });
    },

    /** Loads again after a failed load; otherwise writes the pending change now. */
    async retry(): Promise<string | null> {
      if (state.phase.kind === 'load-failed') await load();
      else saver?.retry();
      return null;
    },

    /** "계정 것 불러오기": the server's books replace this machine's, which are kept as the backup. */
    takeServer(): Promise<string | null> {
      return guarded('계정 보관함을 열지 못했어요. 다른 기기에서 새로 만들었다면 로그아웃 뒤 다시 로그인해 주세요.', async (id) => {
        const key = vaultKey;
        if (!key) return '로그인이 풀렸어요';
        const mine = localBundle();
        let row: VaultRow | null;
        try {
          row = await readRecord();
        } catch (e) {
          still(id);
          return messageOf(e);
        }
        still(id);
        if (!row) return '계정에 보관함이 없어요';
        await openWith(id, key, row, true);
        if (mine !== localBundle()) keepBackup('local', mine);
        return null;
      });
    },

    /** "이 기기 것으로 덮어쓰기": this machine's books replace the server's, which are kept as the backup. */
    keepMine(): Promise<string | null> {
      if (state.team) return teams.keepMine();
      return guarded('계정 보관함을 열지 못했어요. 다른 기기에서 새로 만들었다면 로그아웃 뒤 다시 로그인해 주세요.', async (id) => {
        const key = vaultKey;
        if (!key) return '로그인이 풀렸어요';
        let row: VaultRow | null;
        let written: VaultRow | null;
        const mine = localBundle();
        try {
          row = await readRecord();
          still(id);
          if (!row) return '계정에 보관함이 없어요';
          written = await updateRecord({ rev: row.rev, ciphertext: await sealText(key, mine) });
        } catch (e) {
          if (e instanceof AccountChanged) throw e;
          still(id);
          return messageOf(e);
        }
        still(id);
        if (!written) return '또 바뀌었어요. 다시 해 주세요';
        const theirs = await openText(key, row.ciphertext);
        still(id);
        if (theirs !== null && theirs !== mine) keepBackup('server', theirs);
        record = written;
        saver?.reset(written.rev, mine);
        clearSyncMarks(storage, id);
        setPhase({ kind: 'ready', email: email(), status: { kind: 'saved', at: written.updated_at } });
        saver?.push(localBundle());
        return null;
      });
    },

    /** Puts the kept side back into the books; the saver then writes it. */
    restoreBackup(): Promise<string | null> {
      return guarded('보관본을 되돌리지 못했어요.', async () => {
        const backup = state.backup;
        if (!backup) return null;
        const opened = call<{ bundle: string }>('cloud.openedVault', { format: 1, plain: backup.bundle });
        if (!opened.ok) return opened.error;
        const before = localBundle();
        await books.apply(opened.value.bundle);
        if (state.phase.kind === 'ready') saver?.push(localBundle());
        keepBackup(backup.side === 'server' ? 'local' : 'server', before);
        return null;
      });
    },

    dismissBackup(): void {
      deps.members.removeScoped(BACKUP_BASE);
      set({ backup: null });
    },

    /** Writes what is pending; true when nothing is left unsaved. */
    flush(): Promise<boolean> {
      if (!saver) return Promise.resolve(true);
      const running = saver;
      return new Promise((resolve) => {
        const done = (ok: boolean) => {
          statusWaiters.delete(check);
          clearTimeout(timer);
          resolve(ok);
        };
        const timer = setTimeout(() => done(false), FLUSH_WAIT_MS);
        const check = () => {
          const p = state.phase;
          if (saver !== running || p.kind !== 'ready') return done(dirty === null);
          if (p.status.kind === 'conflict' || p.status.kind === 'error') return done(false);
          if (p.status.kind !== 'saving' && dirty === null) return done(true);
        };
        statusWaiters.add(check);
        running.retry();
        check();
      });
    },

    stop(): void {
      stopSaver();
    },
  };

  cloud.addSaver({ flush: () => controller.flush(), stop: () => controller.stop() });
  cloud.subscribe(follow);
  follow(cloud.state);
  if (typeof window !== 'undefined')
    window.addEventListener('online', () => {
      if (state.phase.kind === 'ready' || state.phase.kind === 'load-failed') void controller.retry();
    });
  return controller;
}

export type VaultController = ReturnType<typeof createVaultController>;
