// The operator's side of agency links: create (the page sealed under the
// agency code's key), refresh with the stored content key, revoke, and read
// the opening marks. Keys and codes never reach a log or the server; only
// the sealed page, the descriptor and the proof do.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { callValue } from '../core/core';
import { failText } from './failText';
import { codeKeyBytes, fromBase64url, newLinkKey, sealPage, shareFormat, shareProof, toBase64url, typedAgencyCode } from './shareCrypto';

export const CREATE_LOCKED = '로그인하고 보관함을 열면 만들 수 있어요';
export const REFRESH_LOCKED = '로그인하고 보관함을 열면 바꿀 수 있어요';
export const SIGNED_OUT = '로그인이 풀렸어요. 다시 로그인해 주세요';
const NOTHING_REVOKED = '서버에서 지운 링크가 없어요. 이 링크를 만든 계정으로 로그인해야 끊을 수 있어요';

export interface CreatedLink {
  id: string;
  url: string;
  linkKey: string;
  contentKey: string;
  expiresAt: string;
}

export interface ShareStatus {
  id: string;
  tracked: boolean;
  firstOpenedAt: string | null;
  lastOpenedAt: string | null;
  openCount: number;
  ackedAt: string | null;
}

export interface ShareLinksDeps {
  request: <T>(path: string, body: unknown) => Promise<T>;
  /** True while the vault is open (the books that keep the keys can be saved). */
  vaultOpen: () => boolean;
  signedIn: () => boolean;
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function shareUrl(origin: string, id: string, linkKey: string): string {
  return callValue<string>('cloud.shareUrl', { origin, id, linkKey });
}

export function createShareLinks(deps: ShareLinksDeps) {
  return {
    /** `origin` is where the agency opens the link. */
    async createShareLink(page: string, typed: string, days: number, origin: string): Promise<CreatedLink | { error: string }> {
      if (!deps.vaultOpen()) return { error: CREATE_LOCKED };
      try {
        const f = shareFormat();
        if (!typedAgencyCode(typed).longEnough) throw new Error(`엔터코드는 ${f.minCodeChars}자 이상이어야 해요`);
        const salt = newLinkKey();
        const key = await codeKeyBytes(typed, salt, f.kdf.iter);
        const rows = await deps.request<{ id: string; expires_at: string }[]>('/api/db/shares/insert', {
          kdf: f.kdf,
          ciphertext: await sealPage(key, page),
          days,
          proof: await shareProof(key),
        });
        const row = rows[0];
        if (!row?.id) throw new Error('서버가 링크 번호를 돌려주지 않았어요');
        const linkKey = toBase64url(salt);
        return { id: row.id, url: shareUrl(origin, row.id, linkKey), linkKey, contentKey: toBase64url(key), expiresAt: row.expires_at };
      } catch (e) {
        return { error: failText('링크를 만들지 못했어요.', messageOf(e)) };
      }
    },

    async refreshShareLink(id: string, page: string, contentKey: string): Promise<'saved' | 'gone' | { error: string }> {
      if (!deps.vaultOpen()) return { error: REFRESH_LOCKED };
      const key = fromBase64url(contentKey);
      if (!key || key.length !== 32) return { error: shareFormat().badContentKey };
      try {
        const rows = await deps.request<{ id: string }[]>('/api/db/shares/update', { id, ciphertext: await sealPage(key, page) });
        return rows.some((r) => r.id === id) ? 'saved' : 'gone';
      } catch (e) {
        return { error: failText('링크 내용을 바꾸지 못했어요.', messageOf(e)) };
      }
    },

    /** Null once the server removed the row; a revoke that removed nothing is a failure. */
    async removeShareLink(id: string): Promise<string | null> {
      if (!deps.signedIn()) return SIGNED_OUT;
      try {
        const rows = await deps.request<{ id: string }[]>('/api/db/shares/delete', { id });
        return rows.some((r) => r.id === id) ? null : `링크를 끊지 못했어요. ${NOTHING_REVOKED}`;
      } catch (e) {
        return failText('링크를 끊지 못했어요.', messageOf(e));
      }
    },

    async shareStatuses(ids: string[]): Promise<ShareStatus[] | { error: string }> {
      try {
        const rows = await deps.request<Record<string, unknown>[]>('/api/db/shares/select', { ids });
        return rows.map((r) => ({
          id: String(r.id),
          tracked: typeof r.proof === 'string' && r.proof !== '',
          firstOpenedAt: typeof r.first_opened_at === 'string' ? r.first_opened_at : null,
          lastOpenedAt: typeof r.last_opened_at === 'string' ? r.last_opened_at : null,
          openCount: Number(r.open_count ?? 0),
          ackedAt: typeof r.acked_at === 'string' ? r.acked_at : null,
        }));
      } catch (e) {
        return { error: failText('열람 기록을 불러오지 못했어요.', messageOf(e)) };
      }
    },
  };
}

export type ShareLinks = ReturnType<typeof createShareLinks>;

export const ShareLinksContext = createContext<ShareLinks | null>(null);

export function useShareLinks(): ShareLinks | null {
  return useContext(ShareLinksContext);
}
