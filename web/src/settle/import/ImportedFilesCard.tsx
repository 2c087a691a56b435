// The imported files card: each loaded file with its round, sheet, rows and
// what the import noticed about it.
import { callValue } from '../../core/core';
import { format } from '../../core/format';
import type { ImportedFile, SettleSnapshot } from '../sessionTypes';
import { duplicateLine, NO_DONOR_ID, streamDonateLines, summaryLine, summaryUnassignedLine } from './fileLines';

const MAX_LISTED_ROUNDS = 3;

function roundsText(rounds: string[]): string {
  if (rounds.length <= MAX_LISTED_ROUNDS) return rounds.join(', ');
  return `${rounds[0]} ~ ${rounds[rounds.length - 1]} (${format.count(rounds.length)}개)`;
}

function ordered(files: ImportedFile[], rounds: string[]): ImportedFile[] {
  const rank = (f: ImportedFile) => (f.round && rounds.includes(f.round) ? rounds.indexOf(f.round) : Number.MAX_SAFE_INTEGER);
  return files.map((f, i) => ({ f, i })).sort((a, b) => rank(a.f) - rank(b.f) || a.i - b.i).map(({ f }) => f);
}

export function ImportedFilesCard({ snap }: { snap: SettleSnapshot }) {
  if (snap.importError && snap.file) {
    return (
      <div class="card alert-card" role="alert">
        <h3>파일을 읽지 못했어요</h3>
        <p>{snap.importError}</p>
      </div>
    );
  }
  const imported = snap.imported;
  if (!imported) return null;
  const { files, rounds } = imported;
  if (!(files.length > 1 || files.some((f) => f.kind === 'xlsx' || f.round))) return null;
  const unit = snap.view?.unitKrw ?? 1;
  const gaps = callValue<string[]>('import.gapWarnings', { files: files.map((f) => ({ name: f.name, round: f.round ?? '' })) });
  const platform = snap.state.enabled ? snap.state.config.platform : '';
  return (
    <div class="card imported-files">
      <h3>{`불러온 파일 ${format.count(files.length)}개${rounds.length ? ` · ${roundsText(rounds)}` : ''}`}</h3>
      {gaps.map((g) => (
        <p class="note warn" key={g}>
          {g}
        </p>
      ))}
      <ul>
        {ordered(files, rounds).map((f, i) => {
          const dup = duplicateLine(f, files, unit);
          const summary = summaryLine(f);
          const unassigned = summaryUnassignedLine(f);
          return (
            <li key={`${f.name}-${i}`}>
              <p class="file-title">
                {f.round && <strong>{f.round}</strong>} <span>{f.name}</span>
              </p>
              <p class="file-meta">
                {`${f.sheet ? `「${f.sheet}」 시트 · ` : ''}후원 ${format.count(f.rows)}건${f.skipped ? ` · 합계·빈 줄 ${format.count(f.skipped)}줄 뺌` : ''}`}
              </p>
              {summary && <p class={f.summary?.mismatches.length ? 'note bad' : 'note ok'}>{summary}</p>}
              {streamDonateLines(f, platform).map((l) => (
                <p class="note" key={l}>
                  {l}
                </p>
              ))}
              {f.noDonorId && <p class="note warn">{NO_DONOR_ID}</p>}
              {dup && <p class="note warn">{dup}</p>}
              {unassigned && <p class="note">{unassigned}</p>}
            </li>
          );
        })}
      </ul>
    </div>
  );
}
