// The signed-in member and the keys scoped to them ("{base}@{member id}").
// Until sign-in lands, the member is read once from the backend client's
// persisted session in local storage.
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

function safeLocalStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export const scopedKey = (base: string, member: string) => `${base}@${member}`;

export interface MemberStore {
  currentMember(): string | null;
  readScoped(base: string): string | null;
  /** Throws what storage threw (a full quota), so the caller can report it. */
  writeScoped(base: string, text: string): void;
}

export function createMemberStore(storage: Storage | null = safeLocalStorage(), member = detectMember(storage)): MemberStore {
  if (member && storage) {
    try {
      storage.removeItem('tallybird:persist');
    } catch {
      // A legacy flag that cannot be removed changes nothing.
    }
  }
  return {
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
  };
}

let visit: MemberStore | null = null;

/** The window's member store, created on first use. */
export function visitMembers(): MemberStore {
  visit ??= createMemberStore();
  return visit;
}
