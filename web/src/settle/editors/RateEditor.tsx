// The default payout rate: common rates as chips, the rate itself, a worked
// example from the largest BJ on the default, and the BJs with their own rate.
import { format } from '../../core/format';
import { Chip } from '../widgets/Chip';
import { PercentField } from '../widgets/PercentField';
import { payableRows, Refusal, useEdit, type EditorProps } from './editorKit';
import { OwnRateNote } from './OwnRateNote';

const COMMON_RATES = [50, 55, 60, 65, 70];

export function RateEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const rate = snap.state.config.defaultRatePct ?? null;
  const setRate = (defaultRatePct: number | null) => edit('setSeasonConfig', { patch: { defaultRatePct } });
  const onDefault = payableRows(snap).filter((r) => snap.state.rules[r.name]?.ratePct == null);
  const example = onDefault.reduce<(typeof onDefault)[number] | null>((best, r) => (!best || r.baseKrw > best.baseKrw ? r : best), null);

  return (
    <div class="editor rate-editor">
      <div class="chips" role="group" aria-label="자주 쓰는 지급률">
        {COMMON_RATES.map((n) => (
          <Chip key={n} pressed={rate === n} onClick={() => setRate(n)}>{`${n}%`}</Chip>
        ))}
      </div>
      <PercentField label="기본 지급률" placeholder="직접 입력" value={rate} onChange={setRate} onClear={() => setRate(null)} />
      {rate !== null && example && (
        <p class="example">
          {`예) ${example.name}: ${example.shareBasis === 'net' ? '수수료 뺀 금액' : '총 후원액'} ${format.won(example.baseKrw)} × ${format.percent(example.ratePct)} = `}
          <b>{format.won(example.shareKrw)}</b>
        </p>
      )}
      <OwnRateNote ctx={ctx} snap={snap} />
      <Refusal text={refusal} />
    </div>
  );
}
