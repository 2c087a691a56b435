// The overview's notices about overlapping files and the summary-sheet check.
import { format } from '../../core/format';
import type { ImportedFile, SettleSnapshot } from '../sessionTypes';
import { duplicateLine, fileLabelOf, summaryWhat } from './fileLines';

const LISTED_MISMATCHES = 3;

function summaryNotice(files: ImportedFile[]): { bad: boolean; text: string } | null {
  if (!files.length) return null;
  const sheets = new Set(files.map((f) => f.summary!.sheet ?? ''));
  const what = sheets.size === 1 ? summaryWhat(files[0].summary!.sheet) : '요약 시트와';
  const round = (f: ImportedFile) => (f.round ? `${f.round} ` : '');
  const mismatches = files.flatMap((f) => f.summary!.mismatches.map((m) => ({ f, m })));
  if (mismatches.length) {
    const list = mismatches
      .slice(0, LISTED_MISMATCHES)
      .map(({ f, m }) => `${round(f)}${m.name} 요약 ${format.count(m.summary)} / 후원 줄 ${format.count(m.rows)}`)
      .join(', ');
    return { bad: true, text: `${what} 다른 BJ ${format.count(mismatches.length)}명: ${list}` };
  }
  const list = files.map((f) => `${round(f)}${format.count(f.summary!.matched)}/${format.count(f.summary!.compared)}명`).join(' · ');
  return { bad: false, text: `${what} BJ별 금액이 모두 맞아요 (${list})` };
}

export function VerificationNotices({ snap }: { snap: SettleSnapshot }) {
  const files = snap.imported?.files ?? [];
  const checked = files.filter((f) => f.summary && !f.duplicates?.whole);
  const duplicated = files.filter((f) => f.duplicates);
  if (!checked.length && !duplicated.length) return null;
  const unit = snap.view?.unitKrw ?? 1;
  const overlap = duplicated
    .map((f) => {
      const line = duplicateLine(f, files, unit)!;
      return f.duplicates!.whole && f.duplicates!.sameAs === f.name ? line : `${fileLabelOf(f)}: ${line}`;
    })
    .join(' / ');
  const summary = summaryNotice(checked);
  return (
    <div class="notices">
      {overlap && (
        <div class="notice bad" role="region" aria-label="겹친 파일">
          <p>{overlap}</p>
        </div>
      )}
      {summary && (
        <div class={summary.bad ? 'notice bad' : 'notice ok'} role="region" aria-label="요약 시트와 대조">
          <p>{summary.text}</p>
        </div>
      )}
    </div>
  );
}
