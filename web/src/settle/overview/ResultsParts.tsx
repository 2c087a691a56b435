// The results overview's cards, drawn from the core's overview of the
// session, in the places the overview frame gives them.
import { useState } from 'preact/hooks';
import { REFRESH_LOCKED, useShareLinks } from '../../cloud/shareLinks';
import { errorText } from '../../core/format';
import { prefersReducedMotion } from '../../site/reducedMotion';
import type { SettleContext, SettleSnapshot, ShareLinkRecord, StepId } from '../sessionTypes';
import { refreshStaleLinks } from '../transfers/refreshLinks';
import { BaselineCard } from './BaselineCard';
import { BjSection } from './BjSection';
import { ChecksCard } from './ChecksCard';
import { ChoiceChips } from './ChoiceChips';
import { HeroCard } from './HeroCard';
import type { CheckAct } from './overviewModel';
import { SummaryCard } from './SummaryCard';
import { useOverview, type LinkRefreshState } from './useOverview';
import './overview.css';

export interface ResultsProps {
  ctx: SettleContext;
  snap: SettleSnapshot;
  openStep: (step: StepId) => void;
  openSheet?: (name: string) => void;
  /** Opens an agency's link sheet. */
  openLinks?: (agency: string) => void;
}

function focusInView(el: HTMLElement | null | undefined): void {
  el?.scrollIntoView({ behavior: prefersReducedMotion() ? 'auto' : 'smooth', block: 'center' });
  el?.focus({ preventScroll: true });
}

function focusPerformerChip(name: string): void {
  for (const slot of document.querySelectorAll<HTMLElement>('[data-chips="performers"] [data-chip]')) {
    if (slot.dataset.chip === name) focusInView(slot.querySelector('button'));
  }
}

// The season finalize card of the transfer list: its first button takes the focus.
function focusFinalCard(): void {
  focusInView(document.getElementById('final-title')?.closest('section')?.querySelector<HTMLElement>('button'));
}

/** The overview split in the parts the frame places around its other cards. */
export function useResultsParts({ ctx, snap, openStep, openSheet, openLinks }: ResultsProps) {
  const links = useShareLinks();
  const [refresh, setRefresh] = useState<LinkRefreshState>({ running: false, error: null });
  const o = useOverview(ctx, snap, refresh);
  const m = o.model;
  const sheet = (name: string) => openSheet?.(name);
  // The entry's refresh: every stale link of the agencies it names, right here.
  const refreshLinks = async (agencies: string[]) => {
    if (refresh.running) return;
    if (!links) return setRefresh({ running: false, error: REFRESH_LOCKED });
    setRefresh({ running: true, error: null });
    const records = Array.isArray(snap.state.shareLinks) ? (snap.state.shareLinks as ShareLinkRecord[]) : [];
    try {
      const { error } = await refreshStaleLinks(ctx, links, records, agencies, Date.now());
      setRefresh({ running: false, error });
    } catch (e) {
      setRefresh({ running: false, error: errorText(e) });
    }
    // The entry and its button go once the links are current: the list's heading keeps the focus.
    document.getElementById('checks-title')?.focus();
  };
  const act = (a: CheckAct) => {
    if (a.disabled) return;
    if (a.kind === 'step') openStep(a.target as StepId);
    else if (a.kind === 'sheet') sheet(a.target);
    else if (a.kind === 'performer') focusPerformerChip(a.target);
    else if (a.kind === 'finalCard') focusFinalCard();
    else if (a.kind === 'links') openLinks?.(a.target);
    else if (a.kind === 'refreshLinks') void refreshLinks(a.target.split('\n'));
    else void ctx.edit(a.kind, {});
  };
  return {
    checkCount: m?.checks.entries.length ?? 0,
    top: m && (
      <>
        <ChecksCard checks={m.checks} act={act} />
        {m.hero && <HeroCard hero={m.hero} model={m} setView={o.setView} openRate={() => openStep('rate')} />}
        {m.baseline && <BaselineCard card={m.baseline} ctx={ctx} />}
      </>
    ),
    middle: m && (
      <>
        {m.rounds && <ChoiceChips kind="rounds" group={m.rounds} choose={(next) => void ctx.choose({ rounds: next })} />}
        {m.performers && <ChoiceChips kind="performers" group={m.performers} choose={(next) => void ctx.choose({ excluded: next ?? [] })} />}
        {m.bjSection && <BjSection section={m.bjSection} setRule={(name, patch) => void ctx.edit('setRule', { name, patch })} query={o.query} setQuery={o.setQuery} openSheet={sheet} />}
      </>
    ),
    summary: m?.summary != null && <SummaryCard summary={m.summary} />,
  };
}
