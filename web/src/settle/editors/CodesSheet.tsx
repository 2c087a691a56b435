// Own exchange rates: per agency (all its BJs) and per BJ, each cleared back
// to what it inherits. Only the company's receipt changes, never the BJ's pay.
import { format } from '../../core/format';
import type { AgencyRecord } from '../sessionTypes';
import { PercentField } from '../widgets/PercentField';
import { agencyOf, payableRows, Refusal, useEdit, type EditorProps } from './editorKit';

/** The agencies with one agency's code set, or removed (the key dropped) when null. */
export function withAgencyCode(agencies: AgencyRecord[], index: number, pct: number | null): AgencyRecord[] {
  return agencies.map((a, i) => {
    if (i !== index) return a;
    const { codePct: _dropped, ...rest } = a;
    return pct === null ? rest : { ...rest, codePct: pct };
  });
}

export function CodesSheet({ ctx, snap }: Pick<EditorProps, 'ctx' | 'snap'>) {
  const { refusal, edit } = useEdit(ctx);
  const { config, rules } = snap.state;
  const season = format.percent(config.companyNetPct);
  const rows = payableRows(snap);
  const setAgencyCode = (i: number, pct: number | null) =>
    edit('setSeasonConfig', { patch: { agencies: withAgencyCode(config.agencies, i, pct) } });

  return (
    <div class="codes-sheet">
      <p class="hint">{`비워 두면 시즌 코드 ${season}를 써요. 그 엔터 · BJ 후원의 회사 수령액만 그 코드로 계산하고, BJ 지급액은 바뀌지 않아요.`}</p>
      <section aria-label="엔터 (소속 BJ 모두)">
        <h3>엔터 (소속 BJ 모두)</h3>
        <ul>
          {config.agencies.map((a, i) =>
            a.name.trim() ? (
              <li key={i} class="code-row">
                <span class="code-name">{a.name}</span>
                <span class="hint">{`소속 ${rows.filter((r) => agencyOf(snap.state, r.name) === a.name.trim()).length}명`}</span>
                <PercentField
                  label={a.name}
                  hideLabel
                  placeholder={season}
                  value={a.codePct ?? null}
                  onChange={(pct) => setAgencyCode(i, pct)}
                  onClear={() => setAgencyCode(i, null)}
                />
              </li>
            ) : null,
          )}
        </ul>
      </section>
      <section aria-label="BJ 한 명만">
        <h3>BJ 한 명만</h3>
        <ul>
          {rows.map((r) => {
            const own = rules[r.name]?.codePct;
            const agency = config.agencies.find((a) => a.name.trim() === agencyOf(snap.state, r.name) && a.name.trim());
            const inherited = agency?.codePct != null ? format.percent(agency.codePct) : season;
            return (
              <li key={r.name} class="code-row">
                <span class="code-name">{r.name}</span>
                {own == null && (
                  <span class="hint">{agency?.codePct != null ? `${agency.name} 코드 ${inherited}` : `시즌 코드 ${season}`}</span>
                )}
                <PercentField
                  label={r.name}
                  hideLabel
                  placeholder={inherited}
                  value={own ?? null}
                  onChange={(codePct) => edit('setRule', { name: r.name, patch: { codePct } })}
                  onClear={() => edit('setRule', { name: r.name, patch: { codePct: null } })}
                />
              </li>
            );
          })}
        </ul>
      </section>
      <Refusal text={refusal} />
    </div>
  );
}
