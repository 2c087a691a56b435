// MC fees: name (suggested from the result's rows), rate and basis, with the
// fee the result gives and where it went.
import { useId } from 'preact/hooks';
import { format } from '../../core/format';
import type { McFee } from '../sessionTypes';
import { PercentField } from '../widgets/PercentField';
import { Segmented } from '../widgets/Segmented';
import { TextField } from '../widgets/TextField';
import { Refusal, rowsOf, useEdit, type EditorProps } from './editorKit';

export function McEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const listId = useId();
  const mcs = snap.state.config.mcFees;
  const rows = rowsOf(snap);
  const setMcs = (mcFees: McFee[]) => edit('setSeasonConfig', { patch: { mcFees } });
  const change = (i: number, patch: Partial<McFee>) => setMcs(mcs.map((m, k) => (k === i ? { ...m, ...patch } : m)));

  return (
    <div class="editor mc-editor">
      <datalist id={listId}>
        {rows
          .filter((r) => !r.isMcOnly)
          .map((r) => (
            <option key={r.name} value={r.name} />
          ))}
      </datalist>
      {mcs.map((mc, i) => {
        const label = mc.name || `${i + 1}`;
        const row = mc.name ? rows.find((r) => r.name === mc.name.trim()) : undefined;
        return (
          <fieldset class="mc-block" key={i}>
            <legend class="visually-hidden">{`MC ${label}`}</legend>
            <div class="mc-head">
              <TextField
                label={`MC ${i + 1} 이름`}
                hideLabel
                list={listId}
                value={mc.name}
                placeholder="MC 이름 (표에 없는 사람도 가능)"
                onChange={(name) => change(i, { name })}
              />
              <button type="button" class="icon-button" onClick={() => setMcs(mcs.filter((_, k) => k !== i))}>
                {`MC ${label} 삭제`}
              </button>
            </div>
            <PercentField label="MC비 비율" name={`${label} MC비 비율`} value={mc.pct ?? 0} onChange={(pct) => change(i, { pct })} />
            <Segmented
              legend="기준 금액"
              options={[
                { value: 'gross', label: '총 후원' },
                { value: 'net', label: '수수료 뺀 매출' },
              ]}
              value={mc.basis ?? 'gross'}
              onChange={(basis) => change(i, { basis })}
            />
            {row && row.mcFeeKrw > 0 && (
              <p class="hint">
                {`${row.mcFeeNote} = ${format.won(row.mcFeeKrw)}`}
                {row.isMcOnly ? ' · 후원 표에 없는 사람이라 따로 한 줄을 만들었어요' : ` · ${row.name} 지급에 더했어요`}
              </p>
            )}
          </fieldset>
        );
      })}
      <button type="button" class="add-button" onClick={() => setMcs([...mcs, { name: '', pct: 0, basis: 'gross' }])}>
        MC 추가
      </button>
      <Refusal text={refusal} />
    </div>
  );
}
