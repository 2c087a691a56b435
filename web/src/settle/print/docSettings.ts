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

/** The PNG bytes of a signature data URL, or null. */
export function signatureBytes(dataUrl: string | null): Uint8Array | null {
  if (!dataUrl?.startsWith(PNG_PREFIX)) return null;
  try {
    return Uint8Array.from(atob(dataUrl.slice(PNG_PREFIX.length)), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

/** The signature image the outputs use: only when switched on and present. */
export function usedSignature(s: DocSettings): string | null {
  return s.useSignature && s.signature ? s.signature : null;
}

export const STORE_FAILED = '이 기기에 저장하지 못했어요. 이번 창에서만 써요.';

export interface DocSettingsStore {
  read(): DocSettings;
  /** Drops the cached copy and tells the listeners (another member, or another window wrote them). */
  reread(): void;
  subscribe(listener: (s: DocSettings) => void): () => void;
  /** Merges the patch, tells the listeners and stores it: null, or the failure text (the change still holds here). */
  update(patch: Partial<DocSettings>): string | null;
}

/** Read once and cached per member; a member switch drops the cache. */
export function createDocSettingsStore(members: Pick<MemberStore, 'readScoped' | 'writeScoped' | 'subscribeMember'>): DocSettingsStore {
  let cached: DocSettings | null = null;
  const listeners = new Set<(s: DocSettings) => void>();
  members.subscribeMember(() => store.reread());
  const store: DocSettingsStore = {
    read() {
      cached ??= readDocSettings(members);
      return cached;
    },
    reread() {
      cached = null;
      const now = store.read();
      for (const l of listeners) l(now);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    update(patch) {
      cached = { ...store.read(), ...patch };
      for (const l of listeners) l(cached);
      try {
        members.writeScoped(DOC_SETTINGS_KEY, JSON.stringify(cached));
        return null;
      } catch {
        return STORE_FAILED;
      }
    },
  };
  return store;
}
