// A shown number that counts up from 0 when its card comes into view; with
// reduced motion (or while not running) it shows the final value at once.
import { useLayoutEffect, useState } from 'preact/hooks';
import { usePrefersReducedMotion } from './reducedMotion';

export const COUNT_UP_MS = 760;

const easeOut = (t: number) => 1 - (1 - t) ** 3;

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
    let frame = 0;
    let started = 0;
    const step = (now: number) => {
      started ||= now;
      const t = Math.min(1, (now - started) / COUNT_UP_MS);
      setShown(t === 1 ? value : Math.round(value * easeOut(t)));
      if (t < 1) frame = requestAnimationFrame(step);
    };
    const timer = window.setTimeout(() => {
      frame = requestAnimationFrame(step);
    }, delayMs);
    return () => {
      window.clearTimeout(timer);
      cancelAnimationFrame(frame);
    };
  }, [run, reduced, value, delayMs]);

  return <>{props.text(shown)}</>;
}
