// Label-and-amount lines (supports, deductions, expenses, prizes) with the
// running total from the core; each edit hands back the whole new list.
import { format } from '../../core/format';
import { figures } from './figures';
import { WonField } from './WonField';

export interface Line {
  label: string;
  amount: number;
}

export interface LineListEditorProps {
  title: string;
  lines: Line[];
  onChange: (lines: Line[]) => void;
  addLabel: string;
  placeholder: string;
  /** "plus" shows "+{n}원", "minus" "−{n}원" (deductions), "none" no total. */
  total: 'plus' | 'minus' | 'none';
}

export function lineTotalText(total: number, kind: 'plus' | 'minus'): string {
  if (total === 0) return '0원';
  return kind === 'plus' ? format.signedWon(total) : format.won(-total);
}

export function LineListEditor({ title, lines, onChange, addLabel, placeholder, total }: LineListEditorProps) {
  const replace = (i: number, line: Line) => onChange(lines.map((l, k) => (k === i ? line : l)));
  return (
    <section class="line-list" aria-label={title}>
      <header class="line-list-head">
        <h3>{title}</h3>
        {total !== 'none' && (
          <span class="line-list-total">{lineTotalText(figures.sum(lines.map((l) => l.amount)), total)}</span>
        )}
      </header>
      {lines.map((line, i) => (
        <div class="line-row" key={i}>
          <input
            type="text"
            class="line-label"
            aria-label={`${title} ${i + 1} 이름`}
            placeholder={placeholder}
            value={line.label}
            onInput={(e) => replace(i, { ...line, label: (e.currentTarget as HTMLInputElement).value })}
          />
          <WonField label={`${title} ${i + 1} 금액`} hideLabel value={line.amount} onChange={(amount) => replace(i, { ...line, amount })} />
          <button type="button" class="icon-button" onClick={() => onChange(lines.filter((_, k) => k !== i))}>
            {`${title} ${i + 1} 삭제`}
          </button>
        </div>
      ))}
      <button type="button" class="add-button" onClick={() => onChange([...lines, { label: '', amount: 0 }])}>
        {addLabel}
      </button>
    </section>
  );
}
