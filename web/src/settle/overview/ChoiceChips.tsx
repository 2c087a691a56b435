// The rounds and the performers that enter this calculation. Each chip
// carries the choice it leads to; a chip that would leave nothing chosen
// carries none and does nothing.
import { Chip } from '../widgets/Chip';
import type { ChipGroup } from './overviewModel';

interface Props {
  group: ChipGroup;
  /** Sends the chosen list (null: every round). */
  choose: (next: string[] | null) => void;
  kind: 'rounds' | 'performers';
}

export function ChoiceChips({ group, choose, kind }: Props) {
  const headingId = `chips-${kind}`;
  return (
    <section class="card chips-card" aria-labelledby={headingId} data-chips={kind}>
      <div class="card-head">
        <h2 id={headingId}>{group.heading}</h2>
        <span class="muted">{group.count}</span>
      </div>
      <div class="chips" role="group" aria-labelledby={headingId}>
        <Chip pressed={group.all.selected} onClick={() => choose(group.all.next ?? null)}>
          {group.all.label}
        </Chip>
        {group.chips.map((c) => (
          <span key={c.id} data-chip={c.id} class="chip-slot">
            <Chip pressed={c.selected} title={c.title} onClick={() => !c.locked && choose(c.next)}>
              {c.label}
            </Chip>
          </span>
        ))}
      </div>
      {group.warning && <p class="note warn">{group.warning}</p>}
    </section>
  );
}
