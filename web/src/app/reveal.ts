// Showing the operator a row that just changed: the name is marked for a short
// highlight and the first visible row carrying it (data-row) is scrolled to the top,
// waiting for it to appear when the screen has not drawn it yet.
export const REVEAL_HIGHLIGHT_MS = 2400;
export const REVEAL_WAIT_MS = 3000;
export const ROW_MARKER = 'data-row';

const marks = new Map<string, number>();
const listeners = new Set<() => void>();

function notify(): void {
  for (const l of listeners) l();
}

export function isRevealed(name: string): boolean {
  return marks.has(name);
}

export function onRevealChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function mark(name: string): void {
  const previous = marks.get(name);
  if (previous !== undefined) clearTimeout(previous);
  marks.set(
    name,
    window.setTimeout(() => {
      marks.delete(name);
      notify();
    }, REVEAL_HIGHLIGHT_MS),
  );
  notify();
}

function visibleRow(name: string): HTMLElement | null {
  for (const el of document.querySelectorAll<HTMLElement>(`[${ROW_MARKER}]`)) {
    if (el.getAttribute(ROW_MARKER) !== name) continue;
    if (el.getClientRects().length > 0) return el;
  }
  return null;
}

function scrollToRow(el: HTMLElement): void {
  const reduced = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  el.scrollIntoView({ block: 'start', behavior: reduced ? 'auto' : 'smooth' });
}

/** Resolves true once the row was scrolled to, false when it did not appear within the wait. */
export function reveal(name: string, waitMs = REVEAL_WAIT_MS): Promise<boolean> {
  mark(name);
  const found = visibleRow(name);
  if (found) {
    scrollToRow(found);
    return Promise.resolve(true);
  }
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const row = visibleRow(name);
      if (!row) return;
      finish();
      scrollToRow(row);
      resolve(true);
    });
    const timer = window.setTimeout(() => {
      finish();
      resolve(false);
    }, waitMs);
    function finish(): void {
      observer.disconnect();
      clearTimeout(timer);
    }
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: [ROW_MARKER] });
  });
}
