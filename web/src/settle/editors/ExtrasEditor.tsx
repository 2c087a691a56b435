// Money added or taken apart from donations: support per round, each BJ's
// supports and deductions (edited in the BJ's sheet), and season expenses.
import { useStaffView } from '../../cloud/cloudContext';
import { format } from '../../core/format';
import type { Line } from '../sessionTypes';
import { figures } from '../widgets/figures';
import { LineListEditor } from '../widgets/LineListEditor';
import { WonField } from '../widgets/WonField';
import { Refusal, rowsOf, useEdit, type EditorProps } from './editorKit';

const ROUND_SUPPORT_LABEL = '회차당 지원금';

/** An optional member the shell may give the editors: the BJ sheet opener. */
interface ExtrasHost {
  openBj?: (name: string) => void;
}

export function bjExtrasText(supportTotal: number, deductionTotal: number): string {
  const parts = [];
  if (supportTotal) parts.push(`지원금 ${format.signedWon(supportTotal)}`);
  if (deductionTotal) parts.push(`공제 ${format.won(-deductionTotal)}`);
  return parts.length ? parts.join(' · ') : '없음';
}

export function ExtrasEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const { config } = snap.state;
  const rows = rowsOf(snap).filter((r) => !r.isUnassigned);
  const allRounds = snap.computed?.rounds ?? [];
  const roundCount = snap.choices.rounds?.length ?? allRounds.length;
  const roundSupport = figures.sum(
    rowsOf(snap).flatMap((r) => (r.supports ?? []).filter((l) => l.label.startsWith(ROUND_SUPPORT_LABEL)).map((l) => l.amount)),
  );
  const openBj = (ctx as unknown as ExtrasHost).openBj;
  // A team's staff neither enter nor see the season's expenses.
  const maySeeProfit = !useStaffView();

  return (
    <div class="editor extras-editor">
      <section aria-label="회차당 지원금">
        <h3>회차당 지원금</h3>
        <WonField
          label="출연 1회당 (헤어 · 메이크업 등)"
          value={config.roundSupportKrw ?? 0}
          onChange={(v) => edit('setSeasonConfig', { patch: { roundSupportKrw: v || null } })}
        />
        <p class="hint">
          {allRounds.length ? `후원을 받은 회차마다 더해요 · 회차 ${roundCount}개` : '회차 정보가 없어 한 번 출연으로 계산해요'}
          {roundSupport > 0 && ` · 합계 ${format.won(roundSupport)}`}
        </p>
      </section>
      {rows.length > 0 && (
        <section aria-label="BJ 지원금 · 공제">
          <h3>BJ 지원금 · 공제</h3>
          <ul class="bj-extras">
            {rows.map((r) => (
              <li key={r.name}>
                <button type="button" class="bj-extra" data-bj={r.name} onClick={() => openBj?.(r.name)} disabled={!openBj}>
                  <span class="bj-name">{r.name}</span>{' '}
                  <span class="hint">{bjExtrasText(r.supportTotal, r.deductionTotal)}</span> <span class="action">넣기</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      {maySeeProfit ? (
        <LineListEditor
          title="시즌 운영 지출"
          lines={config.expenses}
          onChange={(expenses: Line[]) => edit('setSeasonConfig', { patch: { expenses } })}
          addLabel="지출 추가"
          placeholder="예: 스튜디오 대관"
          total="minus"
        />
      ) : (
        <p class="hint">시즌 운영 지출은 대표 · 관리자만 넣고 봐요.</p>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
