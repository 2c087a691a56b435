// Code loaded on demand: one load at a time, kept once it arrived, tried again
// after a failure; a background preload never reports its failure.
export interface OnDemand<T> {
  /** Loads (or returns the loaded value); a failure rejects and leaves the next call free to try again. */
  load(): Promise<T>;
  /** Starts loading in the background; a failure is ignored and the next load tries again. */
  preload(): void;
  /** The loaded value, or null while it has not arrived. */
  current(): T | null;
}

export function onDemand<T>(loader: () => Promise<T>): OnDemand<T> {
  let loaded: T | null = null;
  let pending: Promise<T> | null = null;
  const load = (): Promise<T> => {
    if (loaded !== null) return Promise.resolve(loaded);
    if (!pending) {
      const attempt = loader().then((value) => (loaded = value));
      pending = attempt;
      attempt.catch(() => {
        if (pending === attempt) pending = null;
      });
    }
    return pending;
  };
  return {
    load,
    preload: () => {
      load().catch(() => undefined);
    },
    current: () => loaded,
  };
}

export const IDLE_TIMEOUT_MS = 4000;
// Where idle callbacks are missing (WebKitGTK has none), a fixed pause stands in.
export const NO_IDLE_CALLBACK_DELAY_MS = 2500;

/** Runs fn when the page is idle (at most IDLE_TIMEOUT_MS later); returns the cancel. */
export function whenIdle(fn: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const id = window.requestIdleCallback(() => fn(), { timeout: IDLE_TIMEOUT_MS });
    return () => window.cancelIdleCallback(id);
  }
  const timer = window.setTimeout(fn, NO_IDLE_CALLBACK_DELAY_MS);
  return () => window.clearTimeout(timer);
}
