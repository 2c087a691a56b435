// The unlocked vault key kept on this machine so the next start opens the
// vault without its password. In the browser: a non-extractable CryptoKey in
// IndexedDB, one per member, so no script on the page can read its bytes. In
// the desktop window: the system keyring, through the host; where the host
// finds no keyring the key lasts for the visit only, never in the page's storage.
import { hostChannel } from '../platform/kind';
import { aesKey, fromBase64, toBase64 } from './webCrypto';

export interface VaultKeyStore {
  get(member: string): Promise<CryptoKey | null>;
  /** Keeps the key (`raw` is its 32 bytes); false when it will not outlast this visit. */
  put(member: string, key: CryptoKey, raw: Uint8Array): Promise<boolean>;
  remove(member: string): Promise<void>;
  /** Every member's key: at sign-out. */
  clear(): Promise<void>;
}

const DB_NAME = 'tallybird-vault-keys';
const STORE = 'keys';

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function openDb(factory: IDBFactory): Promise<IDBDatabase> {
  const r = factory.open(DB_NAME, 1);
  r.onupgradeneeded = () => r.result.createObjectStore(STORE);
  return request(r);
}

export function indexedDbKeyStore(factory: IDBFactory | undefined = globalThis.indexedDB): VaultKeyStore {
  let db: Promise<IDBDatabase> | null = null;
  async function run<T>(mode: IDBTransactionMode, op: (s: IDBObjectStore) => IDBRequest<T>): Promise<T> {
    if (!factory) throw new Error('IndexedDB is not available');
    db ??= openDb(factory);
    db.catch(() => {
      db = null;
    });
    const tx = (await db).transaction(STORE, mode);
    return request(op(tx.objectStore(STORE)));
  }
  return {
    async get(member) {
      try {
        const key = await run('readonly', (s) => s.get(member) as IDBRequest<unknown>);
        return key instanceof CryptoKey ? key : null;
      } catch {
        return null;
      }
    },
    async put(member, key) {
      await run('readwrite', (s) => s.put(key, member));
      return true;
    },
    async remove(member) {
      await run('readwrite', (s) => s.delete(member)).catch(() => undefined);
    },
    async clear() {
      await run('readwrite', (s) => s.clear()).catch(() => undefined);
    },
  };
}

/** For tests and windows without IndexedDB: the key lasts for the visit (`lasting` says what put answers). */
export function memoryKeyStore(lasting = true): VaultKeyStore {
  const keys = new Map<string, CryptoKey>();
  return {
    get: async (m) => keys.get(m) ?? null,
    put: async (m, k) => {
      keys.set(m, k);
      return lasting;
    },
    remove: async (m) => void keys.delete(m),
    clear: async () => keys.clear(),
  };
}

/** The host's answer: where the key is kept ("memory": for this run of the window only). */
interface KeyAnswer {
  keeper?: unknown;
  key?: unknown;
}

export type HostPost = (msg: Record<string, unknown>) => Promise<unknown>;

function hostPost(msg: Record<string, unknown>): Promise<unknown> {
  const channel = hostChannel();
  return channel ? channel.postMessage(msg) : Promise.reject(new Error('데스크톱 연결이 없어요.'));
}

/** The desktop window's store: the system keyring behind the host's `vaultKey` operation. */
export function hostKeyStore(post: HostPost = hostPost): VaultKeyStore {
  const ask = (action: string, fields: Record<string, unknown> = {}) =>
    post({ op: 'vaultKey', action, ...fields }) as Promise<KeyAnswer | null>;
  return {
    async get(member) {
      try {
        const raw = fromBase64(String((await ask('get', { member }))?.key ?? ''));
        if (!raw || raw.length !== 32) return null;
        const key = await aesKey(raw);
        raw.fill(0);
        return key;
      } catch {
        return null;
      }
    },
    async put(member, _key, raw) {
      const answer = await ask('put', { member, key: toBase64(raw) });
      return answer?.keeper === 'keyring';
    },
    async remove(member) {
      await ask('remove', { member }).catch(() => undefined);
    },
    async clear() {
      await ask('clear').catch(() => undefined);
    },
  };
}
