// Other windows of this browser read and write the same member's keys. A window
// that kept its copy after another one wrote would write it back over theirs at
// its next change, so each store that caches a key reads it again when told.
import { safeLocalStorage, scopedKey, type MemberStore } from './memberStore';

type Target = Pick<Window, 'addEventListener' | 'removeEventListener'>;

/**
 * Calls `reread[base]` whenever another window writes or removes "{base}@{member}" of the
 * member signed in here (every one of them when that window cleared the storage). Gives the
 * function that stops listening.
 */
export function followOtherWindows(
  members: Pick<MemberStore, 'currentMember'>,
  reread: Record<string, () => void>,
  storage: Storage | null = safeLocalStorage(),
  target: Target | null = typeof window === 'undefined' ? null : window,
): () => void {
  if (!target || !storage) return () => undefined;
  const onStorage = (e: StorageEvent) => {
    // Session storage is the window's own; its events come from nowhere else.
    if (e.storageArea && e.storageArea !== storage) return;
    const member = members.currentMember();
    if (!member) return;
    for (const [base, again] of Object.entries(reread)) if (e.key === null || e.key === scopedKey(base, member)) again();
  };
  target.addEventListener('storage', onStorage);
  return () => target.removeEventListener('storage', onStorage);
}
