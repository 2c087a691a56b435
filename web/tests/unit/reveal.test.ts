import { afterEach, describe, expect, it, vi } from 'vitest';
import { REVEAL_HIGHLIGHT_MS, isRevealed, reveal } from '../../src/app/reveal';

function row(name: string): HTMLElement {
  const el = document.createElement('tr');
  el.setAttribute('data-row', name);
  // happy-dom lays nothing out; a row with client rects counts as visible.
  el.getClientRects = () => [{}] as unknown as DOMRectList;
  el.scrollIntoView = vi.fn();
  return el;
}

afterEach(() => {
  document.body.innerHTML = '';
  vi.useRealTimers();
});

describe('reveal', () => {
  it('scrolls to a row that appears after the call, and highlights the name for a while', async () => {
    vi.useFakeTimers();
    const done = reveal('하늘');
    expect(isRevealed('하늘')).toBe(true);
    document.body.append(row('바다'));
    const target = row('하늘');
    document.body.append(target);
    await vi.advanceTimersByTimeAsync(0);
    expect(await done).toBe(true);
    expect(target.scrollIntoView).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(REVEAL_HIGHLIGHT_MS);
    expect(isRevealed('하늘')).toBe(false);
  });

  it('skips hidden rows and gives up after the wait', async () => {
    vi.useFakeTimers();
    const hidden = row('숲');
    hidden.getClientRects = () => [] as unknown as DOMRectList;
    document.body.append(hidden);
    const done = reveal('숲', 500);
    await vi.advanceTimersByTimeAsync(500);
    expect(await done).toBe(false);
    expect(hidden.scrollIntoView).not.toHaveBeenCalled();
  });
});
