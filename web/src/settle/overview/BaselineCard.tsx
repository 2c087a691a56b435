// The baseline card: keep the conditions of now, and while they differ, how
// profit and transfers moved against them.
import { localToday } from '../settleContext';
import type { SettleContext } from '../sessionTypes';
import type { BaselineCard as Card } from './overviewModel';

export function BaselineCard({ card, ctx }: { card: Card; ctx: SettleContext }) {
  return (
    <section class="card baseline-card" aria-label="기준 조건">
      <p>{card.text}</p>
      <div class="actions">
        {card.acts.map((a) => (
          <button
            type="button"
            key={a.op}
            onClick={() => void (a.op === 'setBaselineNow' ? ctx.edit('setBaselineNow', { today: localToday() }) : ctx.edit(a.op, {}))}
          >
            {a.label}
          </button>
        ))}
      </div>
    </section>
  );
}
