// The unlocked vault key kept on this machine so the next start opens the
// vault without its password: a non-extractable CryptoKey in IndexedDB, one
// per member, so no script on the page can read its bytes.

export interface VaultKeyStore {
  get(member: string): Promise<CryptoKey | null>;
  put(member: string, key: CryptoKey): Promise<void>;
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
    },
    async remove(member) {
      await run('readwrite', (s) => s.delete(member)).catch(() => undefined);
    },
    async clear() {
      await run('readwrite', (s) => s.clear()).catch(() => undefined);
    },
  };
}

/** For tests and windows without IndexedDB: the key lasts for the visit. */
export function memoryKeyStore(): VaultKeyStore {
  const keys = new Map<string, CryptoKey>();
  return {
    get: async (m) => keys.get(m) ?? null,
    put: async (m, k) => void keys.set(m, k),
    remove: async (m) => void keys.delete(m),
    clear: async () => keys.clear(),
  };
}
