// The automatic analysis' steps and what each found, from the import report
// and the file interpretation.
import { format } from '../../core/format';
import type { Computed, ImportReport, SettleSnapshot } from '../sessionTypes';
import { platformLabel } from './platformLabel';

export interface Finding {
  label: string;
  text: string;
}

function headersOf(computed: Computed, role: string): string[] {
  return Object.entries(computed.mapping)
    .filter(([, r]) => r === role)
    .map(([h]) => h);
}

export function bjCount(computed: Computed): number {
  return computed.result.groups.filter((g) => !g.isUnassigned).length;
}

function linesRead(imported: ImportReport | null, computed: Computed): number {
  if (imported) return imported.files.reduce((n, f) => n + f.rows, 0);
  return (computed.readCount ?? computed.rowCount) + (computed.skipped ?? 0);
}

export function analysisFindings(snap: SettleSnapshot, computed: Computed): Finding[] {
  const { imported } = snap;
  const files = imported?.files.length ?? 1;
  const sd = imported?.sdPlatform ?? null;
  const mapped = ['group', 'subject', 'amount'].flatMap((role) => headersOf(computed, role)).map((h) => `「${h}」`);
  const out: Finding[] = [
    { label: '파일 읽기', text: `${files > 1 ? `파일 ${format.count(files)}개 · ` : ''}${format.count(linesRead(imported, computed))}줄` },
    {
      label: '플랫폼 알아보기',
      text: sd ? `스트림 도네이트 · ${platformLabel(sd)}` : platformLabel(snap.state.config.platform),
    },
    { label: '칸 맞추기', text: mapped.join(' · ') },
  ];
  if (computed.rounds.length) out.push({ label: '회차 나누기', text: `${format.count(computed.rounds.length)}회차` });
  out.push({
    label: 'BJ별 합계',
    text: `BJ ${format.count(bjCount(computed))}명 · 후원자 ${format.count(computed.result.totals?.uniqueSubjects ?? 0)}명`,
  });
  return out;
}
