// What the desktop login page reads from its address: the one-time code the
// provider sign-in ended with, or the error it ended with instead.
const CODE = /^[0-9a-f-]{36}$/i;

export interface LoginOutcome {
  code: string | null;
  error: string | null;
}

export function loginOutcome(search: string, hash: string): LoginOutcome {
  const query = new URLSearchParams(search);
  const fragment = new URLSearchParams(hash.replace(/^#/, ''));
  const code = query.get('code');
  const error =
    query.get('error_description') ?? query.get('error') ?? fragment.get('error_description') ?? fragment.get('error');
  return { code: code && CODE.test(code) ? code : null, error: error || null };
}
