// When the season is paid: every week on a weekday, every month on a day (or
// the last day), one date, or not decided.
import { useRef, useState } from 'preact/hooks';
import { Chip } from '../widgets/Chip';
import { Segmented } from '../widgets/Segmented';
import { Refusal, useEdit, type EditorProps } from './editorKit';
import { cycleFor, isValidDate, shownKind, type PayKind } from './payCycle';

const WEEKDAYS: [string, number][] = [
  ['월요일', 1],
  ['화요일', 2],
  ['수요일', 3],
  ['목요일', 4],
  ['금요일', 5],
  ['토요일', 6],
  ['일요일', 0],
];
const MONTH_DAYS = Array.from({ length: 28 }, (_, i) => i + 1);
const LAST_DAY = -1;

export function PaydayEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const { payCycle, payDate } = snap.state.config;
  const [chosen, setChosen] = useState<PayKind | null>(null);
  // The weekday and day picked during this visit, kept when switching between kinds.
  const previous = useRef({ weekday: payCycle?.every === 'week' ? payCycle.weekday : undefined, day: payCycle?.every === 'month' ? payCycle.day : undefined });
  if (payCycle?.every === 'week') previous.current.weekday = payCycle.weekday;
  if (payCycle?.every === 'month') previous.current.day = payCycle.day;
  const kind = shownKind(snap.state.config, chosen);

  async function choose(next: PayKind) {
    setChosen(next);
    if (next === 'week' || next === 'month') await edit('setPayCycle', { cycle: cycleFor(next, previous.current) });
    else if (next === 'date') await edit('setPayCycle', { cycle: null });
    else if ((await edit('setPayCycle', { cycle: null })) && payDate) await edit('setPayDate', { date: null });
  }

  return (
    <div class="editor payday-editor">
      <Segmented
        legend="정산 주기"
        options={[
          { value: 'week', label: '매주' },
          { value: 'month', label: '매월' },
          { value: 'date', label: '날짜 하나' },
          { value: 'none', label: '안 정함' },
        ]}
        value={kind}
        onChange={choose}
      />
      {kind === 'week' && (
        <div class="chips" role="group" aria-label="요일">
          {WEEKDAYS.map(([label, weekday]) => (
            <Chip key={weekday} pressed={payCycle?.weekday === weekday} onClick={() => edit('setPayCycle', { cycle: { every: 'week', weekday } })}>
              {label}
            </Chip>
          ))}
        </div>
      )}
      {kind === 'month' && (
        <label class="field">
          <span class="field-label">매월 며칠</span>
          <select
            value={String(payCycle?.day ?? '')}
            onChange={(e) => edit('setPayCycle', { cycle: { every: 'month', day: Number((e.currentTarget as HTMLSelectElement).value) } })}
          >
            {MONTH_DAYS.map((d) => (
              <option key={d} value={String(d)}>{`${d}일`}</option>
            ))}
            <option value={String(LAST_DAY)}>말일</option>
          </select>
        </label>
      )}
      {kind === 'date' && (
        <label class="field">
          <span class="field-label">정산 예정일</span>
          <input
            type="date"
            value={isValidDate(payDate) ? payDate! : ''}
            onInput={(e) => {
              const date = (e.currentTarget as HTMLInputElement).value;
              if (isValidDate(date)) void edit('setPayDate', { date });
            }}
          />
        </label>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
