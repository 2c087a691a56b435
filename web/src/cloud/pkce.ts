// Proof key for the provider sign-in (S256): the page keeps a random verifier
// and sends only its SHA-256 challenge; the one-time code the sign-in ends
// with is worth a session only together with the verifier.
export const VERIFIER_KEY = 'tallybird:oauth-verifier';

function base64url(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** 32 random bytes: 43 characters of base64url. */
export function newVerifier(): string {
  return base64url(crypto.getRandomValues(new Uint8Array(32)));
}

export async function challengeOf(verifier: string): Promise<string> {
  return base64url(new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier))));
}
