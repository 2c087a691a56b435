// A shown number that counts up from 0 when its card comes into view; with
// reduced motion (or while not running) it shows the final value at once.
import { useLayoutEffect, useState } from 'preact/hooks';
import { usePrefersReducedMotion } from './reducedMotion';
import { tween } from './tween';

export const COUNT_UP_MS = 760;

export function CountUp(props: { value: number; run: boolean; delayMs?: number; text: (n: number) => string }) {
  const { value, run, delayMs = 0 } = props;
  const reduced = usePrefersReducedMotion();
  const [shown, setShown] = useState(value);

  useLayoutEffect(() => {
    if (!run || reduced) {
      setShown(value);
      return;
    }
    setShown(0);
    let stop = () => {};
    const timer = window.setTimeout(() => {
      stop = tween(0, value, COUNT_UP_MS, (n) => setShown(n));
    }, delayMs);
    return () => {
      window.clearTimeout(timer);
      stop();
    };
  }, [run, reduced, value, delayMs]);

  return <>{props.text(shown)}</>;
}
