// The per-file lines of the imported files card and the verification notices:
// duplicates, summary checks and the stream-donation split.
import { format } from '../../core/format';
import type { ImportedFile, StreamDonateKind } from '../sessionTypes';
import { platformLabel } from './platformLabel';

export const fileLabelOf = (f: ImportedFile) => f.round || f.name;

export function duplicateLine(f: ImportedFile, files: ImportedFile[], unitKrw: number): string | null {
  const d = f.duplicates;
  if (!d) return null;
  const l = `${format.count(d.rows)}건 · ${format.unitsWon(d.amount, unitKrw)}`;
  const other = files.find((o) => o !== f && o.name === d.sameAs);
  const otherName = other ? fileLabelOf(other) : d.sameAs;
  if (d.whole && d.sameAs === f.name) return `같은 파일을 두 번 골랐어요. 이 파일의 ${l}은 한 번만 셌어요`;
  if (d.within) return `${l}이 모두 「${otherName}」에 들어 있어요. 같은 방송을 중간에 받은 파일이라 그쪽에서 한 번만 셌어요`;
  if (d.whole) return `「${otherName}」와 같은 내용이라 ${l}을 한 번만 셌어요`;
  return `${l}이 「${otherName}」와 겹쳐 한 번만 셌어요`;
}

export function summaryWhat(sheet: string | undefined): string {
  return sheet ? `「${sheet}」 시트와` : '위플랩 요약과';
}

export function summaryLine(f: ImportedFile): string | null {
  const s = f.summary;
  if (!s) return null;
  const what = summaryWhat(s.sheet);
  if (!s.mismatches.length)
    return `${what} BJ별 금액이 모두 맞아요 (${format.count(s.matched)}/${format.count(s.compared)}명 · ${format.count(s.summaryTotal)})`;
  const list = s.mismatches.map((m) => `${m.name} 요약 ${format.count(m.summary)} / 목록 ${format.count(m.rows)}`).join(' · ');
  return `${what} 다른 BJ ${format.count(s.mismatches.length)}명: ${list}`;
}

export function summaryUnassignedLine(f: ImportedFile): string | null {
  const u = f.summary?.unassigned;
  if (!u || u.count <= 0) return null;
  const amount = format.count(u.amount);
  return `BJ가 정해지지 않은 후원 ${format.count(u.count)}건 · ${amount}은 BJ별 대조에서 뺐어요. 매출에는 넣고 주인 없는 후원으로 표시해요`;
}

const KIND_ORDER: StreamDonateKind[] = ['panda', 'youtube', 'account', 'chzzk', 'other'];
const KIND_LABEL: Record<StreamDonateKind, string> = {
  panda: '팬더티비',
  youtube: '유튜브 웹후원',
  account: '계좌후원',
  chzzk: '치지직',
  other: '다른 플랫폼',
};
const BELONGS: Record<StreamDonateKind, string[]> = {
  panda: ['panda'],
  chzzk: ['chzzk'],
  youtube: ['youtube', 'soop'],
  account: ['youtube', 'soop'],
  other: [],
};

export function streamDonateLines(f: ImportedFile, platformInUse: string): string[] {
  const sd = f.streamDonate;
  if (!sd) return [];
  const detected = sd.platform ? platformLabel(sd.platform) : '';
  const out = [detected ? `스트림 도네이트 · ${detected} 후원 파일` : '스트림 도네이트 · 플랫폼을 알 수 없는 파일'];
  const platform = platformInUse || sd.platform || '';
  if (!platform) return out;
  const left = KIND_ORDER.filter((k) => (sd.mix[k]?.rows ?? 0) > 0 && !BELONGS[k].includes(platform)).map((k) => {
    const label = k === 'other' && sd.otherCodes?.length ? sd.otherCodes.join(' · ') : KIND_LABEL[k];
    return `${label} ${format.count(sd.mix[k]!.rows)}건 ${format.won(sd.mix[k]!.won)}`;
  });
  if (left.length)
    out.push(
      `${left.join(' · ')}은 ${platformLabel(platform)} 정산에 넣지 않았어요${platform === 'panda' ? ' (원화라 하트와 섞지 않아요)' : ''}. 따로 정산해 주세요`,
    );
  return out;
}

export const NO_DONOR_ID =
  '이 파일에는 후원자 아이디가 없어서 P2P 사이트 후원(아이디 끝 @사이트)을 가려낼 수 없어요. P2P를 따로 계산하려면 아이디가 있는 팬더티비 후원 내역 CSV로 정산해 주세요';
