// What the shell does with the address before its first drawing: agency links,
// team invitations in the hash, the "/?start" shortcut and a pending sign-out.
export const JOIN_STORAGE_KEY = 'tallybird:join';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const JOIN_HASH = /[#&]join=([0-9a-f-]{36})\.([A-Za-z0-9]{26})/;

export interface ShareLink {
  id: string;
  key: string;
}

export function shareLinkOf(search: string, hash: string): ShareLink | null {
  const id = new URLSearchParams(search).get('s') ?? '';
  const key = new URLSearchParams(hash.replace(/^#/, '')).get('k') ?? '';
  return UUID.test(id) && key ? { id, key } : null;
}

/** Moves an invitation from the hash into session storage; true when one was found. */
export function takeJoinHash(): boolean {
  const match = JOIN_HASH.exec(location.hash);
  if (!match) return false;
  sessionStorage.setItem(JOIN_STORAGE_KEY, JSON.stringify({ id: match[1], code: match[2].toUpperCase() }));
  history.replaceState(history.state, '', location.pathname + location.search);
  return true;
}

/** The home page's own address: "/", or "/index.html" where the desktop window starts. */
export function isHomeAddress(pathname: string): boolean {
  return pathname === '/' || pathname === '/index.html';
}

/** "/?start" opens the application directly, keeping the other parameters and the hash. */
export function startRedirect(pathname: string, search: string, hash: string): string | null {
  const query = new URLSearchParams(search);
  if (!isHomeAddress(pathname) || !query.has('start')) return null;
  query.delete('start');
  const rest = query.toString();
  return `/app${rest ? `?${rest}` : ''}${hash}`;
}

/** The address without the "logout" parameter, or null when it has none. */
export function withoutLogout(pathname: string, search: string, hash: string): string | null {
  const query = new URLSearchParams(search);
  if (!query.has('logout')) return null;
  query.delete('logout');
  const rest = query.toString();
  return `${pathname}${rest ? `?${rest}` : ''}${hash}`;
}

let logoutAsked = false;

/** Notes that the address asked for a sign-out; the shell carries it out once the session is known. */
export function askLogout(): void {
  logoutAsked = true;
}

export function takeLogoutAsk(): boolean {
  const asked = logoutAsked;
  logoutAsked = false;
  return asked;
}

/** What a provider sign-in came back with: its one-time code or the provider's error. */
export interface SignInReturn {
  code: string | null;
  error: string | null;
}

/**
 * The address without the `code`, `error` and `error_description` of a provider sign-in
 * that this window started (`pending`), and what they held; null otherwise.
 */
export function withoutSignInReturn(pathname: string, search: string, hash: string, pending: boolean): { address: string; back: SignInReturn } | null {
  const query = new URLSearchParams(search);
  if (!pending || (!query.has('code') && !query.has('error'))) return null;
  const back = { code: query.get('code'), error: query.get('error_description') || query.get('error') };
  for (const name of ['code', 'error', 'error_description']) query.delete(name);
  const rest = query.toString();
  return { address: `${pathname}${rest ? `?${rest}` : ''}${hash}`, back };
}

let signInReturn: SignInReturn | null = null;

/** Keeps what the address brought back; the shell finishes the sign-in once the session is known. */
export function keepSignInReturn(back: SignInReturn): void {
  signInReturn = back;
}

export function takeSignInReturn(): SignInReturn | null {
  const back = signInReturn;
  signInReturn = null;
  return back;
}
