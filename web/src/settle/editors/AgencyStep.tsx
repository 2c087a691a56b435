// The agency step: the agency editor, then who is paid where at a glance.
import { AgencyEditor } from './AgencyEditor';
import { agencyOf, payableRows, type EditorProps } from './editorKit';

function membersText(names: string[]): string {
  return names.length ? `${names.length}명 · ${names.join(', ')}` : '없음';
}

export function AgencyStep({ ctx, snap }: EditorProps) {
  const rows = payableRows(snap);
  const named = snap.state.config.agencies.map((a) => a.name.trim()).filter((n) => n);
  const byAgency = named.map((n) => ({ name: n, members: rows.filter((r) => agencyOf(snap.state, r.name) === n).map((r) => r.name) }));
  const individuals = rows.filter((r) => !agencyOf(snap.state, r.name)).map((r) => r.name);

  return (
    <div class="editor agency-step">
      <AgencyEditor ctx={ctx} snap={snap} />
      {named.length > 0 && rows.length > 0 && (
        <section class="payee-glance" aria-label="받는 곳 한눈에">
          <h3>받는 곳 한눈에</h3>
          <ul>
            {byAgency.map((a) => (
              <li key={a.name}>
                <span class="glance-name">{a.name}</span> <span class="hint">{membersText(a.members)}</span>
              </li>
            ))}
            <li>
              <span class="glance-name">개인 지급</span> <span class="hint">{membersText(individuals)}</span>
            </li>
          </ul>
        </section>
      )}
    </div>
  );
}
