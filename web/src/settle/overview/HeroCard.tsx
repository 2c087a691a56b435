// The hero: the company's profit in the chosen view unit (or, for staff, the
// payout), the bar splitting the company receipt, and the four figures.
import { MoneyText } from '../widgets/MoneyText';
import { Segmented } from '../widgets/Segmented';
import type { Figure, Hero, OverviewModel, ViewUnit } from './overviewModel';

function Figures({ figures }: { figures: Figure[] }) {
  return (
    <dl class="hero-figures">
      {figures.map((f) => (
        <div class="hero-figure" key={f.label}>
          <dt>{f.label}</dt>
          <dd class="figure-value">
            <MoneyText text={f.value} krw={f.krw} />
          </dd>
          {f.hint && <dd class="figure-hint">{f.hint}</dd>}
          {f.delta && <dd class="figure-delta">{f.delta}</dd>}
        </div>
      ))}
    </dl>
  );
}

interface Props {
  hero: Hero;
  model: OverviewModel;
  setView: (view: ViewUnit) => void;
  openRate: () => void;
}

export function HeroCard({ hero, model, setView, openRate }: Props) {
  return (
    <section class="card hero-card" aria-labelledby="hero-title">
      <div class="hero-head">
        <h2 id="hero-title">{hero.title}</h2>
        {hero.mode === 'profit' && model.viewOptions.length > 0 && (
          <Segmented legend="금액 보기" hideLegend options={model.viewOptions.map((o) => ({ value: o.id, label: o.label }))} value={model.view} onChange={setView} />
        )}
      </div>
      {hero.line && <p>{hero.line}</p>}
      {hero.big !== undefined && (
        <p class="hero-big">
          <span class="big">
            <MoneyText text={hero.big} krw={hero.bigKrw} />
          </span>
          {hero.chip && <span class="badge">{hero.chip}</span>}
          {hero.beside && <span class="beside">{hero.beside}</span>}
          {hero.delta && <span class="delta">{hero.delta}</span>}
        </p>
      )}
      {hero.bar && (
        <div class="hero-bar" role="img" aria-label={hero.bar.text}>
          {hero.bar.segments.map((s) => (
            <span key={s.key} class={`bar-${s.key}`} style={{ width: `${s.width}%` }} title={`${s.label} ${s.text}`} />
          ))}
        </div>
      )}
      <Figures figures={hero.figures} />
      {hero.notes?.map((n) => (
        <p class="note" key={n}>
          {n}
        </p>
      ))}
      {hero.action && (
        <button type="button" class="primary" onClick={openRate}>
          {hero.action.label}
        </button>
      )}
    </section>
  );
}
