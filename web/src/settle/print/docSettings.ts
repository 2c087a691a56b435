// The document settings kept on this machine for the member ("tallybird:doc-settings"):
// the company signature and the watermark. Read defensively: anything invalid
// reads as no signature and no watermark.
import type { MemberStore } from '../../cloud/memberStore';

export const DOC_SETTINGS_KEY = 'tallybird:doc-settings';

export type WatermarkId = 'none' | 'confidential' | 'copy' | 'review';
const WATERMARKS: readonly WatermarkId[] = ['none', 'confidential', 'copy', 'review'];
const PNG_PREFIX = 'data:image/png;base64,';

export interface DocSettings {
  signature: string | null;
  useSignature: boolean;
  watermark: WatermarkId;
}

export function parseDocSettings(text: string | null): DocSettings {
  let raw: Record<string, unknown> = {};
  try {
    const parsed: unknown = text ? JSON.parse(text) : null;
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) raw = parsed as Record<string, unknown>;
  } catch {
    // Unreadable settings read as the defaults.
  }
  const signature = typeof raw.signature === 'string' && raw.signature.startsWith(PNG_PREFIX) ? raw.signature : null;
  const watermark = WATERMARKS.find((w) => w === raw.watermark) ?? 'none';
  return { signature, useSignature: raw.useSignature === true, watermark };
}

export function readDocSettings(members: Pick<MemberStore, 'readScoped'>): DocSettings {
  return parseDocSettings(members.readScoped(DOC_SETTINGS_KEY));
}

/** The signature image the outputs use: only when switched on and present. */
export function usedSignature(s: DocSettings): string | null {
  return s.useSignature && s.signature ? s.signature : null;
}
