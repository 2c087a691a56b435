// Where the page goes back to after a provider sign-in: a path of this site only.
export const LOGIN_RETURN_KEY = 'tb-login-return';

// Browsers drop tabs and line breaks from addresses and read "\" as "/", so
// "/\t/evil" would become "//evil": any control character or whitespace is refused.
const UNSAFE = /[\u0000-\u0020\u007f-\u009f\u00a0\u1680\u2000-\u200f\u2028\u2029\u202f\u205f\u3000\ufeff\\]/;

/** A path that stays on this origin: one "/" not followed by "/" or "\", nothing a browser would rewrite. */
export function isSameSitePath(path: unknown, origin = location.origin): path is string {
  if (typeof path !== 'string' || path.length === 0 || path.length > 2048) return false;
  if (path[0] !== '/' || path[1] === '/' || path[1] === '\\') return false;
  if (UNSAFE.test(path)) return false;
  try {
    return new URL(path, origin).origin === origin;
  } catch {
    return false;
  }
}

export function storeLoginReturn(path: string, storage: Storage = sessionStorage): void {
  if (!isSameSitePath(path)) return;
  try {
    storage.setItem(LOGIN_RETURN_KEY, path);
  } catch {
    // Without session storage the sign-in simply ends where it started.
  }
}

/** Reads and removes the stored return path; null when none or not same-site. */
export function takeLoginReturn(storage: Storage = sessionStorage): string | null {
  try {
    const path = storage.getItem(LOGIN_RETURN_KEY);
    storage.removeItem(LOGIN_RETURN_KEY);
    return isSameSitePath(path) ? path : null;
  } catch {
    return null;
  }
}
