// The default agency fee: common fees as chips, the fee itself, and the
// agencies that keep a fee of their own.
import { format } from '../../core/format';
import { Chip } from '../widgets/Chip';
import { PercentField } from '../widgets/PercentField';
import { firstThree, Refusal, useEdit, type EditorProps } from './editorKit';

const COMMON_FEES = [0, 3, 5, 10];

export function AgencyFeeEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const fee = snap.state.config.defaultAgencyFeePct ?? null;
  const setFee = (defaultAgencyFeePct: number | null) => edit('setSeasonConfig', { patch: { defaultAgencyFeePct } });
  const own = snap.state.config.agencies.filter((a) => a.name.trim() && a.feePct != null);

  return (
    <div class="editor agency-fee-editor">
      <div class="chips" role="group" aria-label="자주 쓰는 엔터피">
        {COMMON_FEES.map((n) => (
          <Chip key={n} pressed={fee === n} onClick={() => setFee(n)}>{`${n}%`}</Chip>
        ))}
      </div>
      <PercentField label="기본 엔터피" placeholder="직접 입력" value={fee} onChange={setFee} onClear={() => setFee(null)} />
      {own.length > 0 && (
        <p class="hint">
          {`따로 정한 엔터 ${own.length}곳 (${firstThree(
            own.map((a) => `${a.name} ${format.percent(a.feePct!)}`),
            ' · ',
            '곳',
          )})은 기본 엔터피를 따르지 않아요.`}
        </p>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
