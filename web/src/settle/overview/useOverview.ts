// Asks the core for the overview whenever the session's view changes (an
// edit, a choice), the view unit, the search or the vault's being open does;
// an answer that arrives after a newer request is dropped. A team's staff get
// the staff view; the checks list's link refresh and a team's write log go
// along for the core to word.
import { useEffect, useRef, useState } from 'preact/hooks';
import { isStaffView, useVault } from '../../cloud/cloudContext';
import type { SettleContext, SettleSnapshot } from '../sessionTypes';
import type { OverviewModel, ViewUnit } from './overviewModel';
import { useTeamWrites } from './useTeamWrites';
import { readViewUnit, writeViewUnit } from './viewUnitStore';

export interface OverviewState {
  model: OverviewModel | null;
  view: ViewUnit;
  setView: (view: ViewUnit) => void;
  query: string;
  setQuery: (query: string) => void;
}

export interface LinkRefreshState {
  running: boolean;
  error: string | null;
}

const NO_REFRESH: LinkRefreshState = { running: false, error: null };

export function useOverview(ctx: SettleContext, snap: SettleSnapshot, refresh: LinkRefreshState = NO_REFRESH): OverviewState {
  const [model, setModel] = useState<OverviewModel | null>(null);
  const [view, setViewState] = useState<ViewUnit>(readViewUnit);
  const [query, setQuery] = useState('');
  const asked = useRef(0);
  const vaultState = useVault().vaultState;
  const staff = isStaffView(vaultState);
  const vaultOpen = vaultState.phase.kind === 'ready';
  const teamWrites = useTeamWrites(model?.checks.writesSince);

  useEffect(() => {
    const n = ++asked.current;
    const linkRefresh = { linksRefreshing: refresh.running, ...(refresh.error ? { linkRefreshError: refresh.error } : {}) };
    void ctx.overview({ view, query, staff, nowMs: Date.now(), vaultOpen, ...linkRefresh, ...(teamWrites ? { teamWrites } : {}) }).then((m) => {
      if (n === asked.current) setModel(m);
    });
  }, [ctx, snap.view, view, query, staff, vaultOpen, refresh.running, refresh.error, teamWrites]);

  const setView = (next: ViewUnit) => {
    writeViewUnit(next);
    setViewState(next);
  };
  return { model, view, setView, query, setQuery };
}
