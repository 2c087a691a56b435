// Asks the core for the overview whenever the session's view changes (an
// edit, a choice) or the view unit or the search does; an answer that
// arrives after a newer request is dropped.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SettleContext, SettleSnapshot } from '../sessionTypes';
import type { OverviewModel, ViewUnit } from './overviewModel';
import { readViewUnit, writeViewUnit } from './viewUnitStore';

export interface OverviewState {
  model: OverviewModel | null;
  view: ViewUnit;
  setView: (view: ViewUnit) => void;
  query: string;
  setQuery: (query: string) => void;
}

export function useOverview(ctx: SettleContext, snap: SettleSnapshot): OverviewState {
  const [model, setModel] = useState<OverviewModel | null>(null);
  const [view, setViewState] = useState<ViewUnit>(readViewUnit);
  const [query, setQuery] = useState('');
  const asked = useRef(0);

  useEffect(() => {
    const n = ++asked.current;
    void ctx.overview({ view, query }).then((m) => {
      if (n === asked.current) setModel(m);
    });
  }, [ctx, snap.view, view, query]);

  const setView = (next: ViewUnit) => {
    writeViewUnit(next);
    setViewState(next);
  };
  return { model, view, setView, query, setQuery };
}
