// The page's side of the sealed box and the password key, with WebCrypto:
// base64(IV12 ‖ AES-256-GCM ciphertext ‖ tag16), and PBKDF2-SHA256 keys
// that cannot be exported. The core defines the formats and checks the
// descriptors; these only run the asynchronous crypto.

export interface KdfDescriptor {
  alg: 'PBKDF2-SHA256';
  iter: number;
  salt: string;
}

const IV_BYTES = 12;
const TAG_BYTES = 16;

export function toBase64(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
}

/** Null for text that is not base64. */
export function fromBase64(text: string): Uint8Array<ArrayBuffer> | null {
  try {
    const binary = atob(text);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  } catch {
    return null;
  }
}

export function randomBytes(n: number): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(n));
}

export async function passwordKey(password: string, kdf: KdfDescriptor): Promise<CryptoKey> {
  const salt = fromBase64(kdf.salt);
  if (!salt) throw new Error('salt is not base64');
  const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', salt, iterations: kdf.iter, hash: 'SHA-256' },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

/** The sealed box of raw bytes. */
export async function sealBytes(key: CryptoKey, plain: Uint8Array<ArrayBuffer>): Promise<string> {
  const iv = randomBytes(IV_BYTES);
  const sealed = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, plain));
  const box = new Uint8Array(IV_BYTES + sealed.length);
  box.set(iv);
  box.set(sealed, IV_BYTES);
  return toBase64(box);
}

/** Null when the box does not open with the key (a wrong key or changed bytes). */
export async function openBytes(key: CryptoKey, box: string): Promise<Uint8Array<ArrayBuffer> | null> {
  const bytes = fromBase64(box);
  if (!bytes || bytes.length < IV_BYTES + TAG_BYTES) return null;
  try {
    return new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes.slice(0, IV_BYTES) }, key, bytes.slice(IV_BYTES)));
  } catch {
    return null;
  }
}

export function sealText(key: CryptoKey, text: string): Promise<string> {
  return sealBytes(key, new TextEncoder().encode(text));
}

/** Null when the box does not open with the key or does not hold UTF-8 text. */
export async function openText(key: CryptoKey, box: string): Promise<string | null> {
  const plain = await openBytes(key, box);
  if (!plain) return null;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(plain);
  } catch {
    return null;
  }
}

/** An AES-GCM key from 32 raw bytes; the page keeps its keys non-extractable. */
export function aesKey(raw: Uint8Array<ArrayBuffer>, extractable = false): Promise<CryptoKey> {
  return crypto.subtle.importKey('raw', raw, { name: 'AES-GCM' }, extractable, ['encrypt', 'decrypt']);
}

/** The key that wraps with the SHA-256 digest of a text's UTF-8 bytes (the normalised recovery key). */
export async function digestKey(text: string): Promise<CryptoKey> {
  return aesKey(new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text))));
}

/** A wrapped key's raw 32 bytes, or null for a wrong wrapping key or anything else inside. */
export async function unwrapRaw(wrapping: CryptoKey, wrapped: string): Promise<Uint8Array<ArrayBuffer> | null> {
  const raw = await openBytes(wrapping, wrapped);
  return raw && raw.length === 32 ? raw : null;
}
