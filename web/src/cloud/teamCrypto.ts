// The invitation code's key and proof in the page: the core gives the code
// and the texts they are digests of; WebCrypto takes the digests.
import { callValue } from '../core/core';
import { digestKey } from './webCrypto';

export interface Invitation {
  /** The code as its key material is made from. */
  normalised: string;
  key: CryptoKey;
  /** 64 lower-case hexadecimal characters. */
  proof: string;
}

interface InvitationTexts {
  normalised: string;
  keyText: string;
  proofText: string;
}

async function hexDigest(text: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fromTexts(t: InvitationTexts): Promise<Invitation> {
  return { normalised: t.normalised, key: await digestKey(t.keyText), proof: await hexDigest(t.proofText) };
}

/** True when the typed text is a whole code (lower case, spaces and O for 0 forgiven). */
export function isInviteCode(typed: string): boolean {
  return callValue<InvitationTexts | null>('cloud.readInviteCode', { typed }) !== null;
}

/** The typed code's key and proof, or null when it is no code. */
export async function readInvitation(typed: string): Promise<Invitation | null> {
  const texts = callValue<InvitationTexts | null>('cloud.readInviteCode', { typed });
  return texts ? fromTexts(texts) : null;
}

/** A new code from 17 random bytes (base64), in its grouped form, with its key and proof. */
export async function newInvitation(randomBase64: string): Promise<Invitation & { code: string }> {
  const made = callValue<InvitationTexts & { code: string }>('cloud.inviteCode', { random: randomBase64 });
  return { ...(await fromTexts(made)), code: made.code };
}

export function invitationLink(origin: string, id: string, code: string): string {
  return callValue<string>('cloud.inviteLink', { origin, id, code });
}
