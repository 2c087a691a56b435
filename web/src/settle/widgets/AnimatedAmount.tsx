// An amount that counts from its old value to its new one (360 ms, cubic
// ease-out); the first value, and every value under reduced motion, shows at
// once. The frames are written by the core's won format; the last one is the
// core's own text.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { format } from '../../core/format';
import { usePrefersReducedMotion } from '../../site/reducedMotion';

export const AMOUNT_MOTION_MS = 360;

const easeOut = (t: number) => 1 - (1 - t) ** 3;

export function AnimatedAmount({ value, text }: { value: number; text: string }) {
  const reduced = usePrefersReducedMotion();
  const last = useRef<number | null>(null);
  const [frame, setFrame] = useState<number | null>(null);

  useLayoutEffect(() => {
    const from = last.current;
    last.current = value;
    if (from === null || from === value || reduced || !Number.isFinite(from)) {
      setFrame(null);
      return;
    }
    let id = 0;
    let started = 0;
    const step = (now: number) => {
      started ||= now;
      const t = Math.min(1, (now - started) / AMOUNT_MOTION_MS);
      setFrame(t === 1 ? null : Math.round(from + (value - from) * easeOut(t)));
      if (t < 1) id = requestAnimationFrame(step);
    };
    id = requestAnimationFrame(step);
    return () => cancelAnimationFrame(id);
  }, [value, reduced]);

  return <>{frame === null ? text : format.won(frame)}</>;
}
