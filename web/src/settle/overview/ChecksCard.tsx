// "확인이 필요해요": what to look at before paying, each with where to fix it.
import type { CheckAct, CheckEntry, OverviewModel } from './overviewModel';

function Entry({ entry, act }: { entry: CheckEntry; act: (a: CheckAct) => void }) {
  return (
    <li class={`check-entry ${entry.tone}`.trim()}>
      <span class="check-type">{entry.type}</span>
      <span class="check-text">
        {entry.name && (
          <>
            <strong>{entry.name}</strong>{' '}
          </>
        )}
        {entry.text}
      </span>
      {entry.acts.length > 0 && (
        <span class="check-acts">
          {entry.acts.map((a) => (
            <button type="button" key={a.kind} disabled={a.disabled} onClick={() => act(a)}>
              {a.label}
            </button>
          ))}
        </span>
      )}
    </li>
  );
}

export function ChecksCard({ checks, act }: { checks: OverviewModel['checks']; act: (a: CheckAct) => void }) {
  if (!checks.entries.length) return null;
  return (
    <section class="card checks-card" aria-labelledby="checks-title">
      <h2 id="checks-title" tabIndex={-1}>
        {checks.heading} <span class="count">{checks.count}</span>
      </h2>
      <ul class="check-list">
        {checks.entries.map((e) => (
          <Entry key={e.key} entry={e} act={act} />
        ))}
      </ul>
    </section>
  );
}
