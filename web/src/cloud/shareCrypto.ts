// The share link's steps with WebCrypto: the key from the agency code with
// the link key as salt, its proof, and the sealed page. The core gives the
// code rule, the descriptor and the proof label (cloud.shareFormat).
import { callValue } from '../core/core';
import { aesKey, openText, randomBytes, sealText, toBase64 } from './webCrypto';

export interface ShareFormat {
  kdf: { alg: 'PBKDF2-SHA256'; iter: number };
  proofLabel: string;
  linkKeyBytes: number;
  minCodeChars: number;
  codeBytes: number;
  days: number[];
  defaultDays: number;
  wrongCode: string;
  badLinkKey: string;
  badContentKey: string;
}

let format: ShareFormat | null = null;

export function shareFormat(): ShareFormat {
  format ??= callValue<ShareFormat>('cloud.shareFormat', {});
  return format;
}

export function toBase64url(bytes: Uint8Array): string {
  return toBase64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** Null for anything but unpadded base64url. */
export function fromBase64url(text: string): Uint8Array<ArrayBuffer> | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  try {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4));
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  } catch {
    return null;
  }
}

/** The code the key is made from (white space dropped), and whether it is long enough. */
export function typedAgencyCode(typed: string): { code: string; longEnough: boolean } {
  return callValue('cloud.typedAgencyCode', { typed });
}

export function generatedAgencyCode(): string {
  return callValue<string>('cloud.agencyCode', { random: toBase64(randomBytes(shareFormat().codeBytes)) });
}

export function newLinkKey(): Uint8Array<ArrayBuffer> {
  return randomBytes(shareFormat().linkKeyBytes);
}

/** The raw 32-byte key of a code and a link key, with the row's iterations. */
export async function codeKeyBytes(typed: string, salt: Uint8Array<ArrayBuffer>, iterations: number): Promise<Uint8Array<ArrayBuffer>> {
  const code = typedAgencyCode(typed).code;
  const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(code), 'PBKDF2', false, ['deriveBits']);
  return new Uint8Array(await crypto.subtle.deriveBits({ name: 'PBKDF2', salt, iterations, hash: 'SHA-256' }, base, 256));
}

/** Lower-case hex SHA-256 of the key bytes followed by the label. */
export async function shareProof(key: Uint8Array<ArrayBuffer>): Promise<string> {
  const label = new TextEncoder().encode(shareFormat().proofLabel);
  const data = new Uint8Array(key.length + label.length);
  data.set(key);
  data.set(label, key.length);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', data));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

export async function sealPage(key: Uint8Array<ArrayBuffer>, page: string): Promise<string> {
  return sealText(await aesKey(key), page);
}

/** Null when the box does not open: a wrong code (or changed bytes). */
export async function openPage(key: Uint8Array<ArrayBuffer>, box: string): Promise<string | null> {
  return openText(await aesKey(key), box);
}
