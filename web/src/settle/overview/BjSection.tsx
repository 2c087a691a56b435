// What each BJ gets: a table on wide windows (while it fits), a list
// elsewhere; a search from 15 rows. Each name opens the BJ's sheet.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ROW_MARKER } from '../../app/reveal';
import { useRevealed } from '../../app/useRevealed';
import type { PayeeRule } from '../sessionTypes';
import { MoneyText } from '../widgets/MoneyText';
import { PercentField } from '../widgets/PercentField';
import type { Badge, BjRow, BjSection as Section, SelectChoice } from './overviewModel';

export type SetRule = (name: string, patch: Partial<PayeeRule>) => void;

const TABLE_QUERY = '(min-width: 1440px), (min-width: 960px) and (max-width: 1099.98px)';

function useMedia(query: string): boolean {
  const [matches, setMatches] = useState(() => window.matchMedia?.(query).matches ?? false);
  useEffect(() => {
    const m = window.matchMedia?.(query);
    if (!m) return;
    const on = () => setMatches(m.matches);
    m.addEventListener('change', on);
    return () => m.removeEventListener('change', on);
  }, [query]);
  return matches;
}

// Negative rows and names that just changed are marked.
function rowClass(row: BjRow, recent: (name: string) => boolean): string | undefined {
  const classes = [row.negative && 'negative', recent(row.name) && 'recent'].filter(Boolean);
  return classes.length ? classes.join(' ') : undefined;
}

function Badges({ badges }: { badges: Badge[] }) {
  return (
    <>
      {badges.map((b, i) => (
        <span key={i} class={b.kind ? `badge ${b.kind}` : 'badge'} title={b.title}>
          {b.text}
        </span>
      ))}
    </>
  );
}

function NameButton({ row, openSheet }: { row: BjRow; openSheet: (name: string) => void }) {
  return (
    <button type="button" class="link bj-name" data-bj={row.name} onClick={() => openSheet(row.name)}>
      {row.name}
    </button>
  );
}

function Select({ label, choice, onChange }: { label: string; choice: SelectChoice; onChange: (value: string) => void }) {
  return (
    <select aria-label={label} value={choice.value} onChange={(e) => onChange((e.target as HTMLSelectElement).value)}>
      {choice.options.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

function RateCell({ row, setRule }: { row: BjRow; setRule: SetRule }) {
  if (!row.rateField) return <>{row.rate}</>;
  return (
    <PercentField
      label="지급률"
      name={`${row.name} 지급률`}
      hideLabel
      value={row.rateField.value}
      placeholder={row.rateField.placeholder}
      onChange={(ratePct) => setRule(row.name, { ratePct })}
      onClear={() => setRule(row.name, { ratePct: null })}
    />
  );
}

function Table({ section, openSheet, setRule }: { section: Section; openSheet: (name: string) => void; setRule: SetRule }) {
  const t = section.totals;
  const recent = useRevealed();
  return (
    <table class="bj-table">
      <thead>
        <tr>
          <th scope="col">BJ</th>
          <th scope="col" class="num">{section.columns.amount}</th>
          <th scope="col" class="num">지급 기준</th>
          <th scope="col">지급률</th>
          <th scope="col">엔터</th>
          <th scope="col">세금</th>
          <th scope="col" class="num">더하고 뺀 돈</th>
          <th scope="col" class="num">
            {section.columns.net}
            <span class="sub">{section.columns.netSub}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {section.rows.map((r) => (
          <tr key={r.name} class={rowClass(r, recent)} {...{ [ROW_MARKER]: r.name }}>
            <th scope="row">
              <NameButton row={r} openSheet={openSheet} />
              <Badges badges={r.badges} />
            </th>
            <td class="num">
              {r.amount.main}
              {r.amount.sub && <span class="sub">{r.amount.sub}</span>}
            </td>
            <td class="num">{r.base}</td>
            <td>
              <RateCell row={r} setRule={setRule} />
            </td>
            <td>
              {r.agencyChoice ? (
                <Select label={`${r.name} 엔터`} choice={r.agencyChoice} onChange={(agency) => setRule(r.name, { agency, agencyFeePct: null })} />
              ) : (
                r.agency
              )}
            </td>
            <td>
              {r.taxChoice ? <Select label={`${r.name} 세금`} choice={r.taxChoice} onChange={(mode) => setRule(r.name, { taxMode: mode || null })} /> : r.tax}
            </td>
            <td class="num">
              <button type="button" class="link" onClick={() => openSheet(r.name)}>
                {r.adjust}
              </button>
            </td>
            <td class="num">
              <strong>{r.net.main}</strong>
              {r.net.sub && <span class="sub">{r.net.sub}</span>}
              <span class="sub">{r.net.company}</span>
              {r.net.delta && <span class="sub delta">{r.net.delta}</span>}
            </td>
          </tr>
        ))}
      </tbody>
      <tfoot>
        <tr>
          <th scope="row">{t.label}</th>
          <td class="num">{t.amount}</td>
          <td class="num">{t.base}</td>
          <td />
          <td />
          <td />
          <td class="num">{t.adjust}</td>
          <td class="num">
            <strong>{t.net}</strong>
            <span class="sub">{t.company}</span>
          </td>
        </tr>
      </tfoot>
    </table>
  );
}

function List({ section, openSheet }: { section: Section; openSheet: (name: string) => void }) {
  const recent = useRevealed();
  return (
    <ul class="bj-list">
      {section.rows.map((r) => (
        <li key={r.name} class={rowClass(r, recent)} {...{ [ROW_MARKER]: r.name }}>
          <div class="bj-list-head">
            <NameButton row={r} openSheet={openSheet} />
            <Badges badges={r.listBadges} />
          </div>
          <p class="sub">{r.sub}</p>
          {r.note && <p class="sub">{r.note}</p>}
          <p class="bj-list-net">
            <strong>{r.net.main}</strong> <span class="sub">{r.netNote}</span>
          </p>
        </li>
      ))}
    </ul>
  );
}

interface Props {
  section: Section;
  setRule: SetRule;
  query: string;
  setQuery: (q: string) => void;
  openSheet: (name: string) => void;
}

export function BjSection({ section, setRule, query, setQuery, openSheet }: Props) {
  const wide = useMedia(TABLE_QUERY);
  const box = useRef<HTMLDivElement>(null);
  // The width the table needed when it last overflowed; the list shows below it.
  const [needed, setNeeded] = useState(0);
  const [boxWidth, setBoxWidth] = useState(0);
  const layoutKey = `${section.rows.length}:${section.columns.amount}`;
  useEffect(() => setNeeded(0), [layoutKey]);
  useEffect(() => {
    const measure = () => box.current && setBoxWidth(box.current.clientWidth);
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    setBoxWidth(el.clientWidth);
    const table = el.querySelector('table');
    if (table && table.scrollWidth > el.clientWidth) setNeeded(table.scrollWidth);
  });
  const asTable = wide && (needed === 0 || boxWidth >= needed);
  return (
    <section class="card bj-section" aria-labelledby="bj-title">
      <div class="card-head">
        <h2 id="bj-title">{section.heading}</h2>
        <span>
          {section.narrowed}
          {section.netTotalLabel}{' '}
          <strong>
            <MoneyText text={section.netTotal} krw={section.netTotalKrw} />
          </strong>
        </span>
      </div>
      {section.search && (
        <input
          type="search"
          class="bj-search"
          aria-label={section.search.placeholder}
          placeholder={section.search.placeholder}
          value={query}
          onInput={(e) => setQuery((e.target as HTMLInputElement).value)}
        />
      )}
      <div ref={box} class="bj-box">
        {section.empty ? (
          <p class="muted">{section.empty}</p>
        ) : asTable ? (
          <Table section={section} openSheet={openSheet} setRule={setRule} />
        ) : (
          <List section={section} openSheet={openSheet} />
        )}
      </div>
      <p class="muted note">{asTable ? section.tableFooter : section.listFooter}</p>
    </section>
  );
}
