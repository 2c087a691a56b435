// The vault controller against a stand-in of the `vaults` routes (one row per
// account, revisions by compare-and-set): two machines, each with its own
// books, storage and key store, sharing one server.
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BackendError } from '../../src/cloud/authClient';
import type { CloudController, CloudState, Saver } from '../../src/cloud/cloudController';
import { createMemberStore } from '../../src/cloud/memberStore';
import { changedKey, dirtyKey } from '../../src/cloud/syncMarks';
import { createVaultController, type Books, type VaultController, type VaultRow } from '../../src/cloud/vaultController';
import { KEY_FOR_VISIT } from '../../src/cloud/vaultController';
import { KEYS_DO_NOT_OPEN, PARKED_BACK } from '../../src/cloud/teamController';
import { hostKeyStore, memoryKeyStore, type VaultKeyStore } from '../../src/cloud/vaultKeyStore';
import { openText, sealText, aesKey, fromBase64, randomBytes, sealBytes } from '../../src/cloud/webCrypto';
import { createWorkspaceStore } from '../../src/cloud/workspaceStore';
import { loadTestCore } from './coreSetup';
import { memoryPayout } from './memoryPayout';

const PASSWORD = '보관 비밀번호 2026';
const NEW_PASSWORD = '새 보관 비밀번호 2027';
const ITER = 1000;

class MemoryStorage implements Storage {
  private m = new Map<string, string>();
  get length() {
    return this.m.size;
  }
  clear() {
    this.m.clear();
  }
  getItem(k: string) {
    return this.m.get(k) ?? null;
  }
  key(i: number) {
    return [...this.m.keys()][i] ?? null;
  }
  removeItem(k: string) {
    this.m.delete(k);
  }
  setItem(k: string, v: string) {
    this.m.set(k, v);
  }
}

/** The server's `vaults` table for one account. */
function vaultServer() {
  let row: VaultRow | null = null;
  let clock = 0;
  const server = {
    get row() {
      return row;
    },
    set row(r: VaultRow | null) {
      row = r;
    },
    failNext: null as Error | null,
    writes: 0,
    ownsTeamWithMembers: false,
    accountDeleted: false,
    membership: null as Record<string, unknown> | null,
    async request<T>(path: string, body: any): Promise<T> {
      await Promise.resolve();
      if (server.failNext) {
        const e = server.failNext;
        server.failNext = null;
        throw e;
      }
      // An account outside any team, unless a test gives it a membership.
      if (path === '/api/rpc/my_team_membership') return (server.membership ? [server.membership] : []) as T;
      const at = `2026-12-15T10:00:${String(++clock).padStart(2, '0')}Z`;
      const op = path.split('/').pop();
      if (op === 'select') return (row ? [row] : []) as T;
      if (op === 'insert') {
        if (row) throw new BackendError('duplicate key', '23505', 409);
        row = { user_id: 'u1', rev: 1, updated_at: at, ...body };
        return [row] as T;
      }
      if (op === 'update') {
        if (!row || row.rev !== body.rev) return [] as T;
        const { rev: _expected, ...patch } = body;
        row = { ...row, ...patch, rev: row.rev + 1, updated_at: at };
        server.writes++;
        return [row] as T;
      }
      if (op === 'delete') {
        row = null;
        return [] as T;
      }
      if (op === 'delete_my_account') {
        if (server.ownsTeamWithMembers) throw new BackendError('TEAM_HAS_MEMBERS: the account owns a team with other members', 'P0001', 409);
        row = null;
        server.accountDeleted = true;
        return true as T;
      }
      throw new Error(`no route ${path}`);
    },
  };
  return server;
}

function fakeCloud(account = { id: 'u1', email: 'a@crew.kr' }) {
  let state: CloudState = { phase: 'ready', account };
  const listeners = new Set<(s: CloudState) => void>();
  const savers = new Set<Saver>();
  return {
    get state() {
      return state;
    },
    subscribe(l: (s: CloudState) => void) {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    addSaver(s: Saver) {
      savers.add(s);
      return () => savers.delete(s);
    },
    set(next: CloudState) {
      state = next;
      for (const l of listeners) l(state);
    },
    signedOutWith: null as { purge?: boolean; force?: boolean } | null,
    async signOut(options: { purge?: boolean; force?: boolean }) {
      this.signedOutWith = options;
      this.set({ phase: 'signed-out', account: null });
      return { done: true };
    },
  };
}

/** One machine: its own books, storage and keys. */
function machine(server: ReturnType<typeof vaultServer>, opts: { keys?: VaultKeyStore; storage?: MemoryStorage; payout?: string } = {}) {
  const storage = opts.storage ?? new MemoryStorage();
  const keys = opts.keys ?? memoryKeyStore();
  const payout = memoryPayout(opts.payout ?? '{"rate":1}');
  const editListeners = new Set<() => void>();
  const members = createMemberStore(storage, 'u1');
  const workspaces = createWorkspaceStore({ members, payout });
  const books: Books = {
    ...workspaces.bundled(),
    onEdit: (l) => {
      editListeners.add(l);
      const off = workspaces.onChange(l);
      return () => {
        editListeners.delete(l);
        off();
      };
    },
    settled: async () => undefined,
  };
  const cloud = fakeCloud();
  const vault = createVaultController({
    cloud: cloud as unknown as CloudController,
    request: (p, b) => server.request(p, b),
    books,
    members,
    keys,
    storage,
    iterations: ITER,
  });
  return {
    vault,
    cloud,
    keys,
    storage,
    workspaces,
    get payout() {
      return payout.value;
    },
    edit(next: string) {
      payout.value = next;
      for (const l of editListeners) l();
    },
  };
}

async function until(vault: VaultController, kind: string, status?: string): Promise<void> {
  for (let i = 0; i < 200; i++) {
    const p = vault.state.phase;
    if (p.kind === kind && (!status || (p.kind === 'ready' && p.status.kind === status))) return;
    await new Promise((r) => setTimeout(r, 5));
  }
  throw new Error(`phase stayed ${JSON.stringify(vault.state.phase)}`);
}

beforeAll(() => loadTestCore());

let server: ReturnType<typeof vaultServer>;
beforeEach(() => {
  server = vaultServer();
});

async function made(keys?: VaultKeyStore): Promise<{ a: ReturnType<typeof machine>; recoveryKey: string }> {
  const a = machine(server, { payout: '{"rate":55}', keys });
  await until(a.vault, 'new');
  expect(await a.vault.create(PASSWORD)).toBeNull();
  const recoveryKey = a.vault.state.recoveryKey!;
  a.vault.ackRecoveryKey();
  return { a, recoveryKey };
}

describe('making and opening the vault', () => {
  it('makes a record the server cannot read, shows the recovery key once and keeps only a non-extractable key', async () => {
    const { a, recoveryKey } = await made();
    expect(recoveryKey).toMatch(/^([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}$/);
    const row = server.row!;
    expect(row.format).toBe(1);
    expect(row.kdf).toMatchObject({ alg: 'PBKDF2-SHA256', iter: ITER });
    expect(row.ciphertext).not.toContain('rate');
    expect(a.vault.state.phase).toMatchObject({ kind: 'ready', status: { kind: 'saved' } });
    const key = await a.keys.get('u1');
    expect(key?.extractable).toBe(false);
    for (let i = 0; i < a.storage.length; i++) expect(a.storage.key(i)).not.toMatch(/vault-key/);
  });

  it('refuses a short password before anything is sent', async () => {
    const a = machine(server);
    await until(a.vault, 'new');
    expect(await a.vault.create('짧은비번')).toBe('10자 이상으로 정해 주세요');
    expect(server.row).toBeNull();
  });

  it('opens again after a reload without the password, and on another machine only with it', async () => {
    const { a } = await made();
    const reloaded = machine(server, { keys: a.keys, storage: a.storage });
    await until(reloaded.vault, 'ready');

    const b = machine(server, { payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock('틀린 비밀번호입니다만')).toBe('보관 비밀번호가 맞지 않아요');
    expect(await b.vault.unlock(PASSWORD.normalize('NFD'))).toBeNull();
    expect(b.payout).toBe('{"rate":55}');
  });

  it('tells the second machine that made a vault meanwhile to open the first one', async () => {
    const a = machine(server);
    const b = machine(server);
    await until(a.vault, 'new');
    await until(b.vault, 'new');
    expect(await a.vault.create(PASSWORD)).toBeNull();
    expect(await b.vault.create(NEW_PASSWORD)).toBe('다른 기기에서 이미 보관함을 만들었어요. 그때 정한 보관 비밀번호로 열어 주세요');
    expect(b.vault.state.phase.kind).toBe('locked');
  });

  it('refuses records it cannot trust, and overwrites nothing', async () => {
    await made();
    const good = server.row!;
    const cases: [Partial<VaultRow>, string][] = [
      [{ kdf: { ...(good.kdf as object), iter: 999 } }, '보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)'],
      [{ kdf: { ...(good.kdf as object), salt: btoa('x'.repeat(15)) } }, '보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 1000회)'],
      [{ ciphertext: good.ciphertext.slice(0, -4) + 'AAAA' }, '암호문을 풀지 못했어요'],
      [{ format: 3 }, '이 버전이 읽지 못하는 보관함 형식이에요 (형식 3)'],
    ];
    for (const [change, text] of cases) {
      server.row = { ...good, ...change };
      const b = machine(server, { payout: '{"mine":1}' });
      await until(b.vault, 'locked');
      const said = await b.vault.unlock(PASSWORD);
      expect(said).toContain('보관함 내용을 열지 못했어요(망가졌을 수 있어요).');
      expect(said).toContain(text);
      expect(b.payout).toBe('{"mine":1}');
      expect(server.row).toEqual({ ...good, ...change });
    }
  });
});

describe('recovering and resetting', () => {
  it('opens with the recovery key typed loosely, after which the old password fails and the key still works', async () => {
    const { recoveryKey } = await made();
    const b = machine(server);
    await until(b.vault, 'locked');
    expect(await b.vault.recover('AAAA-BBBB-CCCC-DDDD-EEEE-FFFF-GGGG-HHHH', NEW_PASSWORD)).toBe('복구 키가 맞지 않아요');
    const loose = recoveryKey.toLowerCase().replace(/-/g, ' ').replace(/0/g, 'o');
    expect(await b.vault.recover(loose, NEW_PASSWORD)).toBeNull();
    expect(server.row!.rev).toBe(2);

    const c = machine(server);
    await until(c.vault, 'locked');
    expect(await c.vault.unlock(PASSWORD)).toBe('보관 비밀번호가 맞지 않아요');
    expect(await c.vault.unlock(NEW_PASSWORD)).toBeNull();
    const d = machine(server);
    await until(d.vault, 'locked');
    expect(await d.vault.recover(recoveryKey, '또 다른 비밀번호 2028')).toBeNull();
  });

  it('resetting deletes the record and this machine forgets the key and its marks; the books stay', async () => {
    const { a } = await made();
    a.storage.setItem(dirtyKey('u1'), '1');
    expect(await a.vault.resetVault()).toBeNull();
    expect(server.row).toBeNull();
    expect(a.vault.state.phase.kind).toBe('new');
    expect(await a.keys.get('u1')).toBeNull();
    expect(a.storage.getItem(dirtyKey('u1'))).toBeNull();
    expect(a.payout).toBe('{"rate":55}');
  });
});

describe('keys leave with the account', () => {
  it('signing out clears every stored key; another account drops the previous one', async () => {
    const { a } = await made();
    await a.keys.put('u2', (await a.keys.get('u1'))!, new Uint8Array(32));
    a.cloud.set({ phase: 'ready', account: { id: 'u3', email: 'c@crew.kr' } });
    expect(await a.keys.get('u1')).toBeNull();
    expect(await a.keys.get('u2')).not.toBeNull();
    a.cloud.set({ phase: 'signed-out', account: null });
    await Promise.resolve();
    expect(await a.keys.get('u2')).toBeNull();
    expect(a.vault.state.phase.kind).toBe('signed-out');
  });
});

describe('the desktop window keeps the key in the system keyring', () => {
  /** The host's keyring as the bridge answers it; `reachable` false: the host keeps keys for the run only. */
  function hostKeyring(reachable: boolean) {
    const items = new Map<string, string>();
    const asked: Record<string, unknown>[] = [];
    const keeper = reachable ? 'keyring' : 'memory';
    const post = async (msg: Record<string, unknown>) => {
      asked.push(msg);
      const member = msg.member as string;
      if (msg.action === 'put') items.set(member, msg.key as string);
      if (msg.action === 'get') return { key: items.get(member) ?? null, keeper };
      if (msg.action === 'remove') items.delete(member);
      if (msg.action === 'clear') items.clear();
      return { keeper };
    };
    return { items, asked, store: hostKeyStore(post) };
  }

  it('hands the host the key bytes and gets back a key that opens the vault, never one the page can export', async () => {
    const host = hostKeyring(true);
    const { a } = await made(host.store);
    const sent = host.items.get('u1')!;
    expect(fromBase64(sent)?.length).toBe(32);
    // The bytes the host holds are the vault key itself: they open the stored ciphertext.
    const opened = await openText(await aesKey(fromBase64(sent)!), server.row!.ciphertext);
    expect(opened).not.toBeNull();
    const back = await host.store.get('u1');
    expect(back?.extractable).toBe(false);
    expect(await openText(back!, await sealText(await aesKey(fromBase64(sent)!), 'x'))).toBe('x');
    expect(a.vault.state.notice).toBeNull();

    // The next start opens without the password; sign-out clears the keyring item.
    const again = machine(server, { keys: host.store, storage: a.storage, payout: a.payout });
    await until(again.vault, 'ready');
    again.cloud.set({ phase: 'signed-out', account: null });
    await Promise.resolve();
    await Promise.resolve();
    expect(host.items.size).toBe(0);
    expect(host.asked.map((m) => m.action)).toContain('clear');
  });

  it.each([
    ['nothing stored', null],
    ['not base64', '***'],
    ['16 bytes', btoa('x'.repeat(16))],
  ])('a host answer with %s opens nothing and the vault asks for its password', async (_, stored) => {
    const store = hostKeyStore(async () => ({ key: stored, keeper: 'keyring' }));
    expect(await store.get('u1')).toBeNull();
  });

  it('without a keyring the key lasts for the visit, and the window says so', async () => {
    const { a } = await made(hostKeyring(false).store);
    expect(a.vault.state.notice).toBe(KEY_FOR_VISIT);
    const b = machine(server, { keys: memoryKeyStore(false), payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock(PASSWORD)).toBeNull();
    expect(b.vault.state.notice).toBe(KEY_FOR_VISIT);
  });
});

describe('two machines', () => {
  it('carries every workspace: opened elsewhere, edited and saved, none is lost', async () => {
    const { a } = await made();
    await a.workspaces.add('B팀');
    a.edit('{"rate":20}');
    await a.workspaces.rename('main', '본사');
    expect(await a.vault.flush()).toBe(true);

    const b = machine(server, { payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock(PASSWORD)).toBeNull();
    expect(b.workspaces.meta.list.map((w) => w.name)).toEqual(['본사', 'B팀']);
    expect(b.workspaces.active.name).toBe('B팀');
    expect(b.payout).toBe('{"rate":20}');
    b.edit('{"rate":21}');
    expect(await b.vault.flush()).toBe(true);
    await b.workspaces.switchTo('main');
    expect(b.payout).toBe('{"rate":55}');
    expect(await b.vault.flush()).toBe(true);

    const a2 = machine(server, { keys: a.keys, payout: '' });
    await until(a2.vault, 'ready');
    expect(a2.workspaces.meta.list.map((w) => w.name)).toEqual(['본사', 'B팀']);
    expect(a2.payout).toBe('{"rate":55}');
    await a2.workspaces.switchTo(a2.workspaces.meta.list[1].id);
    expect(a2.payout).toBe('{"rate":21}');
  });

  it('A writes 7→8, B meets a conflict, "keep mine" writes 9 and keeps the server side as a backup', async () => {
    const { a } = await made();
    server.row = { ...server.row!, rev: 7 };
    const a2 = machine(server, { keys: a.keys, storage: a.storage, payout: a.payout });
    await until(a2.vault, 'ready');
    const b = machine(server, { payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock(PASSWORD)).toBeNull();

    a2.edit('{"rate":60}');
    expect(await a2.vault.flush()).toBe(true);
    expect(server.row!.rev).toBe(8);

    b.edit('{"rate":70}');
    expect(await b.vault.flush()).toBe(false);
    await until(b.vault, 'ready', 'conflict');
    // Edits while in conflict leave the base the unsaved work began on.
    b.edit('{"rate":71}');
    expect(b.storage.getItem(dirtyKey('u1'))).toBe('7');

    expect(await b.vault.keepMine()).toBeNull();
    expect(server.row!.rev).toBe(9);
    expect(b.vault.state.backup).toMatchObject({ side: 'server' });
    expect(b.vault.state.backup!.bundle).toContain('\\"rate\\":60');
    expect(b.storage.getItem(dirtyKey('u1'))).toBeNull();

    // A finds B's books on its next opening.
    const a3 = machine(server, { keys: a.keys, storage: a.storage, payout: a2.payout });
    await until(a3.vault, 'ready');
    expect(a3.payout).toBe('{"rate":71}');
  });

  it('"take server" replaces the books and keeps this machine\'s as a backup that can be put back', async () => {
    const { a } = await made();
    const b = machine(server, { payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock(PASSWORD)).toBeNull();
    a.edit('{"rate":60}');
    expect(await a.vault.flush()).toBe(true);
    b.edit('{"rate":80}');
    await b.vault.flush();
    await until(b.vault, 'ready', 'conflict');
    expect(await b.vault.takeServer()).toBeNull();
    expect(b.payout).toBe('{"rate":60}');
    expect(b.vault.state.backup).toMatchObject({ side: 'local' });
    expect(await b.vault.restoreBackup()).toBeNull();
    expect(b.payout).toBe('{"rate":80}');
  });

  it('edits made while locked are not silently replaced by the server copy when opening', async () => {
    const { a } = await made();
    const b = machine(server, { keys: a.keys, payout: a.payout });
    // A machine that has the key but could not load yet: offline.
    server.failNext = new TypeError('Failed to fetch');
    await until(b.vault, 'load-failed');
    b.edit('{"rate":99}');
    expect(b.storage.getItem(changedKey('u1'))).toBe('1');
    await b.vault.retry();
    await until(b.vault, 'ready', 'conflict');
    expect(b.payout).toBe('{"rate":99}');
    // Editing on while the choice waits must not record the server's revision as the base:
    // closed and opened again, the window still asks.
    b.edit('{"rate":100}');
    expect(b.storage.getItem(dirtyKey('u1'))).toBeNull();
    b.vault.stop();
    const reopened = machine(server, { keys: a.keys, storage: b.storage, payout: b.payout });
    await until(reopened.vault, 'ready', 'conflict');
    expect(reopened.payout).toBe('{"rate":100}');
  });

  it('unsaved changes on an unchanged server are pushed at the next opening without asking', async () => {
    const { a } = await made();
    a.vault.stop();
    a.storage.setItem(dirtyKey('u1'), String(server.row!.rev));
    const reopened = machine(server, { keys: a.keys, storage: a.storage, payout: '{"rate":33}' });
    await until(reopened.vault, 'ready');
    expect(await reopened.vault.flush()).toBe(true);
    expect(server.row!.rev).toBe(2);
    const b = machine(server, { payout: '' });
    await until(b.vault, 'locked');
    expect(await b.vault.unlock(PASSWORD)).toBeNull();
    expect(b.payout).toBe('{"rate":33}');
  });
});

describe('deleting the account', () => {
  it('is refused in words while the account owns a team with others, and nothing here is forgotten', async () => {
    const { a } = await made();
    server.ownsTeamWithMembers = true;
    expect(await a.vault.deleteAccount()).toBe(
      '팀에 다른 사람이 남아 있어 지우지 않았어요. 보관함을 연 뒤 「팀」에서 팀을 먼저 지우고 계정을 지워 주세요.',
    );
    expect(server.row).not.toBeNull();
    expect(await a.keys.get('u1')).not.toBeNull();
    expect(a.cloud.signedOutWith).toBeNull();
    expect(a.vault.state.phase.kind).toBe('ready');
  });

  it('deletes on the server, then clears every vault key here and signs out purging the member', async () => {
    const { a } = await made();
    expect(await a.vault.deleteAccount()).toBeNull();
    expect(server.accountDeleted).toBe(true);
    expect(await a.keys.get('u1')).toBeNull();
    expect(a.cloud.signedOutWith).toEqual({ purge: true, force: true });
    expect(a.vault.state.phase.kind).toBe('signed-out');
  });
});

describe('the vault around a team', () => {
  it('a membership wrapped under an earlier vault key: the vault opens, with the lost team and the way out', async () => {
    const { a } = await made();
    const elsewhere = await aesKey(randomBytes(32));
    for (const [role, tail] of [
      ['owner', '. 팀을 지우고 새로 만들어 주세요'],
      ['staff', '. 팀에서 나간 뒤 대표에게 다시 초대해 달라고 해 주세요'],
    ]) {
      server.membership = { team_id: 't1', role, team_key: await sealBytes(elsewhere, randomBytes(32)), private_key: null };
      const again = machine(server, { keys: a.keys, storage: a.storage });
      await until(again.vault, 'ready');
      expect(again.vault.state.lostTeam).toEqual({ id: 't1', role });
      expect(again.vault.state.team).toBeNull();
      expect(again.vault.state.notice).toBe(KEYS_DO_NOT_OPEN + tail);
      expect(again.payout).toBe('{"rate":55}');
      expect(await again.vault.teams.createTeam()).toBe('먼저 지금 팀을 지우거나 나와 주세요');
    }
  });

  it('out of the team, the parked settings come back: format 1 again and the notice', async () => {
    const { a } = await made();
    server.row = { ...server.row!, format: 2 };
    const back = machine(server, { keys: a.keys, storage: a.storage, payout: '{"rate":99}' });
    await until(back.vault, 'ready');
    expect(server.row!.format).toBe(1);
    expect(back.vault.state.notice).toBe(PARKED_BACK);
    expect(back.payout).toBe('{"rate":55}');
  });

  it('a failed reading of the membership is a failed load, not a locked vault', async () => {
    const { a } = await made();
    const again = machine(server, { keys: a.keys, storage: a.storage });
    server.membership = null;
    const original = server.request;
    server.request = async (path: string, body: unknown) => {
      if (path === '/api/rpc/my_team_membership') throw new Error('fetch failed');
      return original(path, body);
    };
    await until(again.vault, 'load-failed');
    expect(again.vault.state.phase).toMatchObject({ error: 'fetch failed' });
  });
});
