// Subscribes a screen to the settle context's snapshot.
import { useEffect, useState } from 'preact/hooks';
import type { SettleContext, SettleSnapshot } from './sessionTypes';

export function useSettle(ctx: SettleContext): SettleSnapshot {
  const [snap, setSnap] = useState(ctx.snapshot);
  useEffect(() => {
    setSnap(ctx.snapshot);
    return ctx.subscribe(setSnap);
  }, [ctx]);
  return snap;
}
