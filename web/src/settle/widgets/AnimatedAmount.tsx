// An amount that counts from its old value to its new one (360 ms, cubic
// ease-out); the first value, and every value under reduced motion, shows at
// once. The frames are written by the core's won format; the last one is the
// core's own text.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { format } from '../../core/format';
import { usePrefersReducedMotion } from '../../site/reducedMotion';
import { tween } from '../../site/tween';

export const AMOUNT_MOTION_MS = 360;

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
    return tween(from, value, AMOUNT_MOTION_MS, (n, done) => setFrame(done ? null : n));
  }, [value, reduced]);

  return <>{frame === null ? text : format.won(frame)}</>;
}
