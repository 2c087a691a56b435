// BJs with their own payout rate while a default exists: who they are and a
// button that puts them all back on the default.
import { format } from '../../core/format';
import { firstThree, payableRows, Refusal, useEdit, type EditorProps } from './editorKit';

export function OwnRateNote({ ctx, snap }: Pick<EditorProps, 'ctx' | 'snap'>) {
  const { refusal, edit } = useEdit(ctx);
  const { defaultRatePct } = snap.state.config;
  if (defaultRatePct == null) return null;
  const own = payableRows(snap).filter((r) => snap.state.rules[r.name]?.ratePct != null);
  if (!own.length) return null;
  const list = firstThree(
    own.map((r) => `${r.name} ${format.percent(snap.state.rules[r.name]!.ratePct!)}`),
    ' · ',
    '명',
  );
  return (
    <div class="own-rate-note">
      <p class="hint">{`따로 정한 BJ ${own.length}명 (${list})은 기본 지급률을 따르지 않아요.`}</p>
      <button type="button" onClick={() => edit('applyDefaultRate', { names: own.map((r) => r.name) })}>
        {`포함된 전원에 ${format.percent(defaultRatePct)} 적용`}
      </button>
      <Refusal text={refusal} />
    </div>
  );
}
