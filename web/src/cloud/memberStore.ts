// The signed-in member and the keys scoped to them ("{base}@{member id}").
// The first member is read from the backend client's persisted session before
// the client starts; sign-in and sign-out switch it and tell every listener.
const AUTH_KEY = /^sb-.+-auth-token$/;

function textAt(value: unknown, path: string[]): string | null {
  let v = value;
  for (const key of path) {
    if (!v || typeof v !== 'object') return null;
    v = (v as Record<string, unknown>)[key];
  }
  return typeof v === 'string' && v ? v : null;
}

/** The member id of the first backend session found in storage, or null. */
export function detectMember(storage: Storage | null = safeLocalStorage()): string | null {
  if (!storage) return null;
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (!key || !AUTH_KEY.test(key)) continue;
      let value: unknown;
      try {
        value = JSON.parse(storage.getItem(key) ?? '');
      } catch {
        continue;
      }
      const id = textAt(value, ['user', 'id']) ?? textAt(value, ['currentSession', 'user', 'id']);
      if (id) return id;
    }
  } catch {
    // Storage refused: nobody is signed in as far as this window can tell.
  }
  return null;
}

export function safeLocalStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export const scopedKey = (base: string, member: string) => `${base}@${member}`;

/** The keys that belong to the signed-in member. */
export const MEMBER_BASE_KEYS = [
  'tallybird:payout:v1',
  'tallybird:workspaces:v1',
  'tallybird:presets',
  'tallybird:doc-settings',
  'tallybird:notebook:v1',
  'tb.tools.bj-season.v1',
  'tb.tools.quote.supplier.v1',
  'tb.tools.slip.payer.v1',
] as const;
const PERSIST_FLAG = 'tallybird:persist';

/** What a member switch means for the stores: nothing, back to defaults, the member's data, or adopt the window's work. */
export type SwitchResult = 'none' | 'reset' | 'load' | 'keep';
export type MemberListener = (next: string | null, previous: string | null) => void;

export interface MemberStore {
  currentMember(): string | null;
  readScoped(base: string): string | null;
  /** Throws what storage threw (a full quota), so the caller can report it. */
  writeScoped(base: string, text: string): void;
  removeScoped(base: string): void;
  setMember(id: string | null): void;
  subscribeMember(listener: MemberListener): () => void;
  /**
   * `adopt` false: the sign-in happened in another window, which adopts the work it holds;
   * this one takes what is stored and never offers its own ("load" where it would be "keep").
   */
  switchMember(id: string | null, adopt?: boolean): SwitchResult;
  /** Removes every "tallybird:…@{id}" and "tb.…@{id}" key. */
  purgeMember(id: string): void;
  clearPersistFlag(): void;
}

/**
 * Copies the unscoped keys of an older version to the member, all or nothing;
 * true when anything was copied. Skipped when the member already has data.
 */
export function migrateLegacyKeys(storage: Storage, member: string): boolean {
  const copied: string[] = [];
  try {
    if (MEMBER_BASE_KEYS.some((base) => storage.getItem(scopedKey(base, member)) !== null)) return false;
    const found: string[] = [];
    for (const base of MEMBER_BASE_KEYS) {
      const value = storage.getItem(base);
      if (value === null) continue;
      const target = scopedKey(base, member);
      storage.setItem(target, value);
      copied.push(target);
      if (storage.getItem(target) !== value) throw new Error('copy differs');
      found.push(base);
    }
    for (const base of found) storage.removeItem(base);
    return found.length > 0;
  } catch {
    // Half a migration is worse than none: the old keys stay for the next try.
    for (const key of copied) {
      try {
        storage.removeItem(key);
      } catch {
        // Nothing more can be done here.
      }
    }
    return false;
  }
}

export function createMemberStore(storage: Storage | null = safeLocalStorage(), first = detectMember(storage)): MemberStore {
  let member = first;
  const listeners = new Set<MemberListener>();
  const clearPersistFlag = () => {
    try {
      storage?.removeItem(PERSIST_FLAG);
    } catch {
      // A legacy flag that cannot be removed changes nothing.
    }
  };
  const hasData = (id: string) => {
    try {
      return !!storage && MEMBER_BASE_KEYS.some((base) => storage.getItem(scopedKey(base, id)) !== null);
    } catch {
      return false;
    }
  };
  if (member && storage) {
    clearPersistFlag();
    migrateLegacyKeys(storage, member);
  }
  const store: MemberStore = {
    currentMember: () => member,
    readScoped(base) {
      if (!member || !storage) return null;
      try {
        return storage.getItem(scopedKey(base, member));
      } catch {
        return null;
      }
    },
    writeScoped(base, text) {
      if (!member || !storage) return;
      storage.setItem(scopedKey(base, member), text);
    },
    removeScoped(base) {
      if (!member || !storage) return;
      try {
        storage.removeItem(scopedKey(base, member));
      } catch {
        // Removing is best effort.
      }
    },
    setMember(id) {
      if (id === member) return;
      const previous = member;
      member = id;
      for (const l of [...listeners]) l(id, previous);
    },
    subscribeMember(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    switchMember(id, adopt = true) {
      if (id === member) return 'none';
      if (id === null) {
        store.setMember(null);
        return 'reset';
      }
      const previous = member;
      clearPersistFlag();
      if (storage) migrateLegacyKeys(storage, id);
      const had = hasData(id);
      store.setMember(id);
      if (had) return 'load';
      if (previous === null) return adopt ? 'keep' : 'load';
      return 'reset';
    },
    purgeMember(id) {
      if (!storage) return;
      try {
        const suffix = `@${id}`;
        const doomed: string[] = [];
        for (let i = 0; i < storage.length; i++) {
          const key = storage.key(i);
          if (key && key.endsWith(suffix) && (key.startsWith('tallybird:') || key.startsWith('tb.'))) doomed.push(key);
        }
        for (const key of doomed) storage.removeItem(key);
      } catch {
        // Storage that refuses cannot hold the member's keys either.
      }
    },
    clearPersistFlag,
  };
  return store;
}

let visit: MemberStore | null = null;

/** The window's member store, created on first use. */
export function visitMembers(): MemberStore {
  visit ??= createMemberStore();
  return visit;
}
