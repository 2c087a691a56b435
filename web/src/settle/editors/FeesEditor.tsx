// Source fees: the file's donation sources with the rate each loses, the
// basis the payout rate multiplies, and the sheet with the full rules editor.
import { useState } from 'preact/hooks';
import { format } from '../../core/format';
import { BasisNote } from '../widgets/BasisNote';
import { EditorSheet } from '../widgets/EditorSheet';
import { feeBasisNotes, figures } from '../widgets/figures';
import { PercentField } from '../widgets/PercentField';
import { Segmented } from '../widgets/Segmented';
import { Refusal, unitKrwOf, useEdit, type EditorProps } from './editorKit';
import { SourceFeeRulesEditor } from './SourceFeeRulesEditor';

export function FeesEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const [sheetOpen, setSheetOpen] = useState(false);
  const { config } = snap.state;
  const rules = config.sourceFees;

  let list = <p class="hint">후원 파일을 올리면 파일에 나온 후원 종류마다 금액과 빼는 비율을 보여 줘요.</p>;
  if (snap.computed) {
    const { sources } = figures.feeSources(snap.state, snap.computed.sourceTotals, unitKrwOf(snap));
    const notes = feeBasisNotes(snap.state);
    list = (
      <section class="fee-sources" aria-label="후원 종류별 빼는 비율">
        <h3>후원 종류별 빼는 비율</h3>
        <ul>
          {sources.map((s) => {
            const rule = s.rule === null ? null : rules[s.rule];
            const title = s.source || '(종류 없음)';
            const note = s.rule === null ? null : notes[s.rule];
            return (
              <li key={s.source} class="fee-source">
                <span class="fee-source-name">{title}</span>
                <span class="fee-source-figures">
                  {`${format.count(s.count)}건 · ${format.won(s.krw)}`}
                  {rule && rule.label !== s.source && ` · ${rule.label} 규칙`}
                </span>
                {note && <BasisNote sure={false} note={note} />}
                <PercentField
                  label={title}
                  hideLabel
                  value={rule?.deductPct ?? 0}
                  onChange={(pct) => edit('setSourceFeeRate', { source: s.source, pct })}
                />
              </li>
            );
          })}
        </ul>
      </section>
    );
  }

  return (
    <div class="editor fees-editor">
      {list}
      <Segmented
        legend="지급률을 곱할 금액"
        options={[
          { value: 'net', label: '수수료 뺀 금액' },
          { value: 'gross', label: '총 후원액' },
        ]}
        value={config.shareBasis}
        onChange={(shareBasis) => edit('setSeasonConfig', { patch: { shareBasis } })}
      />
      <button type="button" class="link" onClick={() => setSheetOpen(true)}>
        규칙 자세히 고치기 (찾는 말 · 1건마다 빼는 금액)
      </button>
      <Refusal text={refusal} />
      {sheetOpen && (
        <EditorSheet title="후원 출처별 수수료" onClose={() => setSheetOpen(false)}>
          <SourceFeeRulesEditor ctx={ctx} snap={snap} />
        </EditorSheet>
      )}
    </div>
  );
}
