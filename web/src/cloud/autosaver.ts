// The vault autosaver: writes the latest bundle text a short pause after the
// last change, names the revision each write was based on, retries failed
// writes with growing delays and halts on a conflict until the operator
// chooses. At most one write is ever in flight.

export type SaverStatus =
  | { kind: 'idle' }
  | { kind: 'saving' }
  | { kind: 'saved'; at: string }
  | { kind: 'error'; error: string }
  | { kind: 'conflict' };

export type UpdateResult =
  | { kind: 'saved'; rev: number; updatedAt: string }
  | { kind: 'conflict' }
  | { kind: 'error'; error: string };

export interface AutosaverSettings {
  rev: number;
  lastSaved: string;
  seal: (text: string) => Promise<string>;
  update: (expectedRev: number, ciphertext: string) => Promise<UpdateResult>;
  onStatus: (status: SaverStatus) => void;
  /** The dirty base: the revision the first unsaved change was made on, or null. */
  onDirty?: (base: number | null) => void;
  delayMs?: number;
  retryMs?: readonly number[];
}

export interface Autosaver {
  push(text: string): void;
  drop(): void;
  halt(): void;
  retry(): void;
  reset(rev: number, text: string): void;
  stop(): void;
}

export const SAVE_DELAY_MS = 1200;
export const RETRY_MS: readonly number[] = [5000, 15000, 30000, 60000];

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function createAutosaver(settings: AutosaverSettings): Autosaver {
  const delayMs = settings.delayMs ?? SAVE_DELAY_MS;
  const retryMs = settings.retryMs ?? RETRY_MS;
  let rev = settings.rev;
  let lastSaved = settings.lastSaved;
  let pending: string | null = null;
  let attempts = 0;
  let saving = false;
  let halted = false;
  let stopped = false;
  let dirty: number | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  function setDirty(base: number | null): void {
    if (base === dirty) return;
    dirty = base;
    settings.onDirty?.(base);
  }

  function cancelTimer(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function startTimer(ms: number): void {
    cancelTimer();
    timer = setTimeout(() => {
      timer = null;
      void fire();
    }, ms);
  }

  async function write(text: string): Promise<UpdateResult> {
    try {
      return await settings.update(rev, await settings.seal(text));
    } catch (e) {
      return { kind: 'error', error: messageOf(e) };
    }
  }

  async function fire(): Promise<void> {
    if (saving || halted || stopped || pending === null) return;
    if (pending === lastSaved) {
      pending = null;
      setDirty(null);
      return;
    }
    const text = pending;
    saving = true;
    settings.onStatus({ kind: 'saving' });
    const result = await write(text);
    // A replaced or signed-out saver neither reports nor writes again.
    if (stopped) return;
    saving = false;
    if (result.kind === 'saved') {
      attempts = 0;
      rev = result.rev;
      lastSaved = text;
      if (pending === text) pending = null;
      setDirty(pending === null ? null : rev);
      settings.onStatus({ kind: 'saved', at: result.updatedAt });
      if (pending !== null) startTimer(delayMs);
    } else if (result.kind === 'conflict') {
      halted = true;
      settings.onStatus({ kind: 'conflict' });
    } else {
      settings.onStatus({ kind: 'error', error: result.error });
      startTimer(retryMs[Math.min(attempts, retryMs.length - 1)]);
      attempts++;
    }
  }

  return {
    push(text) {
      if (stopped) return;
      pending = text;
      if (text !== lastSaved && dirty === null) setDirty(rev);
      if (!halted && !saving) startTimer(delayMs);
    },
    drop() {
      cancelTimer();
      pending = null;
      setDirty(null);
    },
    halt() {
      halted = true;
      settings.onStatus({ kind: 'conflict' });
    },
    retry() {
      if (stopped || halted) return;
      cancelTimer();
      void fire();
    },
    reset(nextRev, text) {
      cancelTimer();
      rev = nextRev;
      lastSaved = text;
      pending = null;
      halted = false;
      attempts = 0;
      setDirty(null);
    },
    stop() {
      stopped = true;
      cancelTimer();
    },
  };
}
