// Own payout rates per BJ; clearing one returns the BJ to the default.
import { format } from '../../core/format';
import { PercentField } from '../widgets/PercentField';
import { payableRows, Refusal, useEdit, type EditorProps } from './editorKit';
import { OwnRateNote } from './OwnRateNote';

export function RatesEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const rows = payableRows(snap);
  const fallback = snap.state.config.defaultRatePct;
  const placeholder = fallback != null ? `기본 ${format.percent(fallback)}` : '정하기';

  return (
    <div class="editor rates-editor">
      <OwnRateNote ctx={ctx} snap={snap} />
      {rows.length === 0 ? (
        <p class="hint">지급률을 정할 BJ가 없어요. 「후원 파일」에서 참여 BJ 열이 잡혔는지 확인해 주세요.</p>
      ) : (
        <ul class="rate-rows">
          {rows.map((r) => (
            <li key={r.name} class="rate-row">
              <span class="rate-name">{r.name}</span>
              <span class="hint">{`후원 ${format.won(r.grossKrw)}`}</span>
              <PercentField
                label={r.name}
                hideLabel
                placeholder={placeholder}
                value={snap.state.rules[r.name]?.ratePct ?? null}
                onChange={(ratePct) => edit('setRule', { name: r.name, patch: { ratePct } })}
                onClear={() => edit('setRule', { name: r.name, patch: { ratePct: null } })}
              />
            </li>
          ))}
        </ul>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
