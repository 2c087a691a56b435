// Redraws the caller while the set of just-changed names changes; returns the test.
import { useEffect, useState } from 'preact/hooks';
import { isRevealed, onRevealChange } from './reveal';

export function useRevealed(): (name: string) => boolean {
  const [, redraw] = useState(0);
  useEffect(
    () =>
      onRevealChange(() => {
        redraw((n) => n + 1);
      }),
    [],
  );
  return isRevealed;
}
