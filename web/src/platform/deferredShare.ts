// Saving on an installed iPhone/iPad site: the file goes to the system share
// sheet; when the platform refuses because the click is too old, the file waits
// in one pending slot until the user presses the share-ready prompt's button.
export type ShareOutcome = 'shared' | 'aborted' | 'not-allowed' | 'unavailable' | 'failed';

export interface PendingShare {
  file: File;
}

interface Slot {
  file: File;
  resolve: (saved: boolean) => void;
}

let slot: Slot | null = null;
const listeners = new Set<(pending: PendingShare | null) => void>();

function notify(): void {
  const pending = slot ? { file: slot.file } : null;
  for (const l of listeners) l(pending);
}

export function onPendingShareChange(listener: (pending: PendingShare | null) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function pendingShare(): PendingShare | null {
  return slot ? { file: slot.file } : null;
}

export async function offerShare(file: File): Promise<ShareOutcome> {
  const data = { files: [file], title: file.name };
  if (typeof navigator.share !== 'function' || !navigator.canShare?.(data)) return 'unavailable';
  try {
    await navigator.share(data);
    return 'shared';
  } catch (e) {
    const name = (e as { name?: string })?.name;
    if (name === 'AbortError') return 'aborted';
    if (name === 'NotAllowedError') return 'not-allowed';
    return 'failed';
  }
}

/** Parks the file; an earlier pending file is settled as not saved. Resolves when the prompt settles. */
export function deferShare(file: File): Promise<boolean> {
  const earlier = slot;
  return new Promise<boolean>((resolve) => {
    slot = { file, resolve };
    earlier?.resolve(false);
    notify();
  });
}

function settle(current: Slot, saved: boolean): void {
  if (slot === current) {
    slot = null;
    notify();
  }
  current.resolve(saved);
}

/** "저장 · 보내기": shares again inside the fresh click; saved only if that share succeeds. */
export async function sharePendingNow(): Promise<void> {
  const current = slot;
  if (!current) return;
  const outcome = await offerShare(current.file);
  settle(current, outcome === 'shared');
}

/** "닫기". */
export function dismissPendingShare(): void {
  if (slot) settle(slot, false);
}
