// Subscribes a screen to the settle context.
import { useEffect, useState } from 'preact/hooks';
import type { SettleContext, SettleState } from './settleContext';

export function useSettle(ctx: SettleContext): SettleState {
  const [state, setState] = useState(ctx.state);
  useEffect(() => {
    setState(ctx.state);
    return ctx.subscribe(setState);
  }, [ctx]);
  return state;
}
