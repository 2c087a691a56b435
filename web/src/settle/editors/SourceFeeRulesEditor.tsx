// The source-fee rules in full: name, the words looked for in the source
// column, the rate and per-donation fee, with what each rule takes in the file.
import { useState } from 'preact/hooks';
import { format } from '../../core/format';
import type { SourceFeeRule } from '../sessionTypes';
import { figures, type FeeSources } from '../widgets/figures';
import { PercentField } from '../widgets/PercentField';
import { TextField } from '../widgets/TextField';
import { WonField } from '../widgets/WonField';
import { Refusal, unitKrwOf, useEdit, type EditorProps } from './editorKit';

/** Keywords typed as one text: split on "," or "，", trimmed, empties dropped. */
export function keywordsOf(text: string): string[] {
  return text
    .split(/[,，]/)
    .map((k) => k.trim())
    .filter((k) => k !== '');
}

/** "fee-" and six random base-36 characters. */
export function newFeeRuleId(random: () => number = Math.random): string {
  let id = '';
  for (let i = 0; i < 6; i++) id += Math.floor(random() * 36).toString(36);
  return `fee-${id}`;
}

function tallyText(stats: FeeSources['rules'][number] | undefined): string {
  if (!stats || stats.count === 0) return '이 파일에는 해당 후원이 없어요';
  const names = stats.names.length ? ` (${stats.names.join(', ')}${stats.more ? ' 외' : ''})` : '';
  return `이 파일 ${format.count(stats.count)}건 · ${format.won(stats.krw)}${names}`;
}

function KeywordsField({ rule, onChange }: { rule: SourceFeeRule; onChange: (keywords: string[]) => void }) {
  // The typed text stays as typed while focused ("계좌, " would otherwise lose its comma).
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <label class="field text-field">
      <span class="field-label" aria-hidden="true">
        출처 칸에서 찾는 말
      </span>
      <input
        type="text"
        aria-label={`${rule.label || '규칙'} 출처 칸에서 찾는 말`}
        placeholder="비우면 나머지 출처 전부"
        value={typed ?? rule.keywords.join(', ')}
        onFocus={() => setTyped(rule.keywords.join(', '))}
        onBlur={() => setTyped(null)}
        onInput={(e) => {
          const text = (e.currentTarget as HTMLInputElement).value;
          setTyped(text);
          onChange(keywordsOf(text));
        }}
      />
    </label>
  );
}

export function SourceFeeRulesEditor({ ctx, snap }: Pick<EditorProps, 'ctx' | 'snap'>) {
  const { refusal, edit } = useEdit(ctx);
  const rules = snap.state.config.sourceFees;
  const setRules = (sourceFees: SourceFeeRule[]) => edit('setSeasonConfig', { patch: { sourceFees } });
  const change = (i: number, patch: Partial<SourceFeeRule>) => setRules(rules.map((r, k) => (k === i ? { ...r, ...patch } : r)));
  const computed = snap.computed;
  const stats = computed ? figures.feeSources(snap.state, computed.sourceTotals, unitKrwOf(snap)) : null;
  const noSourceColumn = computed && !Object.values(computed.mapping ?? {}).includes('source');

  return (
    <div class="fee-rules">
      <p class="hint">
        출처 칸(계좌 · 투네이션 등)에 찾는 말이 들어 있으면 그 규칙으로 빼요. 찾는 말이 빈 규칙이 나머지 출처를 모두 받아요. 수수료에 붙는 부가세까지 합친 비율을 넣어 주세요.
      </p>
      {computed && rules.length > 0 && noSourceColumn && (
        <p class="hint warn">
          이 파일에는 출처 칸이 지정되지 않았어요. 「후원 파일」의 「열 인식 바꾸기」에서 출처 칸을 고르지 않으면 모든 후원이 나머지 규칙으로 계산돼요.
        </p>
      )}
      {rules.length === 0 && <p class="hint">출처별로 빼는 수수료가 없어요. 팬더티비 · SOOP처럼 총 후원액으로 계산할 때는 비워 두세요.</p>}
      {rules.map((rule, i) => {
        const name = rule.label || `${i + 1}`;
        return (
          <fieldset class="fee-rule" key={`${i}:${rule.id}`}>
            <legend class="visually-hidden">{`규칙 ${name}`}</legend>
            <div class="fee-rule-head">
              <TextField label={`규칙 ${i + 1} 이름`} hideLabel value={rule.label} placeholder="예: 계좌 후원" onChange={(label) => change(i, { label })} />
              <button type="button" class="icon-button" onClick={() => setRules(rules.filter((_, k) => k !== i))}>
                {`규칙 ${name} 삭제`}
              </button>
            </div>
            <KeywordsField rule={rule} onChange={(keywords) => change(i, { keywords })} />
            <PercentField label="빼는 비율" name={`${name} 빼는 비율`} value={rule.deductPct} onChange={(deductPct) => change(i, { deductPct })} />
            <WonField label="1건마다 빼는 금액" name={`${name} 1건마다 빼는 금액`} value={rule.perCountKrw ?? 0} onChange={(perCountKrw) => change(i, { perCountKrw })} />
            {stats && <p class="hint">{tallyText(stats.rules[i])}</p>}
          </fieldset>
        );
      })}
      {stats && rules.length > 0 && stats.unmatched.count > 0 && (
        <p class="hint">{`어느 규칙에도 맞지 않아 차감 없이 계산한 후원 ${format.count(stats.unmatched.count)}건 · ${format.won(stats.unmatched.krw)}`}</p>
      )}
      <button
        type="button"
        class="add-button"
        onClick={() => setRules([...rules, { id: newFeeRuleId(), label: '', keywords: [], deductPct: 0, perCountKrw: 0 }])}
      >
        규칙 추가
      </button>
      <Refusal text={refusal} />
    </div>
  );
}
