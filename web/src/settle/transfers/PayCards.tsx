// The withholding filing card and the pay-date card under the transfer list:
// the core writes their texts and the calendar file; the pay-date card saves
// that file through the platform bridge and says how it went in the core's words.
import { useEffect, useState } from 'preact/hooks';
import { PaydayEditor } from '../editors/PaydayEditor';
import type { SettleContext, SettleSnapshot } from '../sessionTypes';
import type { PayDateCardModel, WithholdingCardModel } from './transferModel';

export function WithholdingCard({ card }: { card: WithholdingCardModel }) {
  return (
    <section class="final-card withholding-card" aria-labelledby="withholding-title">
      <h3 id="withholding-title">
        {card.heading} <span class="muted">{card.side}</span>
      </h3>
      <p>{card.text}</p>
    </section>
  );
}

export function PayDateCard({ card, ctx, snap }: { card: PayDateCardModel; ctx: SettleContext; snap: SettleSnapshot }) {
  const [status, setStatus] = useState<{ tone: string; text: string } | null>(null);
  const [saving, setSaving] = useState(false);
  // A new date or cycle makes the last save's status stale.
  useEffect(() => setStatus(null), [card.side]);
  async function save() {
    setSaving(true);
    const outcome = await ctx.saveCalendar();
    setSaving(false);
    if (outcome === 'saved') setStatus({ tone: 'ok', text: card.statuses.saved });
    else if (outcome === 'cancelled') setStatus({ tone: 'muted', text: card.statuses.cancelled });
    else setStatus({ tone: 'bad', text: card.statuses.failed + outcome.error });
  }
  return (
    <section class="final-card pay-date-card" aria-labelledby="pay-date-title">
      <h3 id="pay-date-title">
        {card.heading} {card.side && <span class="muted">{card.side}</span>}
      </h3>
      <p class={card.tone ? `pay-status ${card.tone}` : undefined}>{card.text}</p>
      <PaydayEditor ctx={ctx} snap={snap} done={() => undefined} />
      {card.calendar && (
        <div class="transfer-actions">
          <button type="button" disabled={saving} onClick={() => void save()}>
            {card.calendar}
          </button>
        </div>
      )}
      {status && (
        <p class={`save-status ${status.tone}`} role="status">
          {status.text}
        </p>
      )}
      <p class="hint">{card.note}</p>
    </section>
  );
}
