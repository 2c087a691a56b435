// What the link sheet says about each agency link: its badges, its life and
// the opening marks the server keeps. Dates are the operator's local days.
import { localDate, localDay } from '../../app/localDate';
import type { ShareStatus } from '../../cloud/shareLinks';
import type { ShareLinkRecord } from '../sessionTypes';

const DAY_MS = 86_400_000;
// A link this close to its end is pointed out.
const SOON_DAYS = 6;

export interface LinkLine {
  record: ShareLinkRecord;
  title: string;
  badges: string[];
  subLine: string;
  status: string | null;
  stale: boolean;
  expired: boolean;
}

export function daysLeft(expiresAt: string, now: number): number {
  return Math.max(0, Math.ceil((Date.parse(expiresAt) - now) / DAY_MS));
}

export function isExpired(r: ShareLinkRecord, now: number): boolean {
  return !(Date.parse(r.expiresAt) > now);
}

/** Stale: it can be re-sealed, is still open, and the agency's page now reads differently. */
export function isStale(r: ShareLinkRecord, digest: string | null, now: number): boolean {
  return !!r.contentKey && !isExpired(r, now) && digest !== null && digest !== r.digest;
}

function statusText(s: ShareStatus | undefined): string | null {
  if (!s) return null;
  if (!s.tracked) return '열람 기록 없음 (예전 링크)';
  if (s.ackedAt) return `${localDate(s.ackedAt)} 확인했어요`;
  if (s.lastOpenedAt) return `${localDate(s.lastOpenedAt)} 열었어요${s.openCount > 1 ? ` · ${s.openCount}번` : ''} · 확인 전`;
  return '아직 안 열어 봤어요';
}

export function linkLines(records: ShareLinkRecord[], statuses: Map<string, ShareStatus>, digest: string | null, now: number): LinkLine[] {
  return records.map((r) => {
    const expired = isExpired(r, now);
    const stale = isStale(r, digest, now);
    const badges: string[] = [];
    if (stale) badges.push('예전 내용');
    const left = daysLeft(r.expiresAt, now);
    if (!expired && left <= SOON_DAYS) badges.push(`곧 끝나요 · ${left}일`);
    return {
      record: r,
      title: `${localDate(r.createdAt)} 만든 링크`,
      badges,
      subLine: expired ? '기간이 지났어요' : `${localDate(r.updatedAt ?? r.createdAt)} 내용 · ${localDate(r.expiresAt)}까지 열려요`,
      status: expired ? null : statusText(statuses.get(r.id)),
      stale,
      expired,
    };
  });
}

/** The three lines sent with a link; the code goes by another way. */
export function guideText(agency: string, url: string, expiresAt: string): string {
  const [, m, d] = localDay(expiresAt).split('-').map(Number);
  return [
    `${agency} 정산서 확인 링크예요.`,
    url,
    `${m}월 ${d}일까지 열려요. 엔터코드는 따로 보내 드릴게요. 링크를 열고 엔터코드를 넣으면 정산서가 보여요. 확인하셨으면 화면 위 「확인했어요」를 눌러 주세요.`,
  ].join('\n');
}
