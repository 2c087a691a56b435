// The marks this machine keeps about unsaved vault changes, outside the
// member scope: the dirty base of the vault and of a team's shared content,
// and the "changed since last sync" mark, set whenever a signed-in member's
// books change while a vault exists or may exist (every phase but `new`),
// also while it is not open, so a later opening asks instead of silently
// taking the server's copy. Each lives under the
// "tallybird:vault-dirty:{member id}" prefix, so signing out and deleting
// the vault see and remove them with the dirty bases.

const PREFIX = 'tallybird:vault-dirty:';

export function dirtyKey(memberId: string, teamId?: string | null): string {
  return teamId ? `${PREFIX}${memberId}:team:${teamId}` : `${PREFIX}${memberId}`;
}

export function changedKey(memberId: string): string {
  return `${PREFIX}${memberId}:changed`;
}

export interface SyncMarks {
  dirtyBase: number | null;
  changedSinceSync: boolean;
}

function read(storage: Storage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(storage: Storage | null, key: string, value: string | null): void {
  try {
    if (value === null) storage?.removeItem(key);
    else storage?.setItem(key, value);
  } catch {
    // Storage full or refused: the marks only steer the next opening.
  }
}

/** A dirty base that is not a revision still says something was unsaved. */
export function readSyncMarks(storage: Storage | null, memberId: string, teamId?: string | null): SyncMarks {
  const base = read(storage, dirtyKey(memberId, teamId));
  const rev = base !== null && /^\d+$/.test(base) ? Number(base) : null;
  return {
    dirtyBase: rev,
    changedSinceSync: read(storage, changedKey(memberId)) !== null || (base !== null && rev === null),
  };
}

export function markChanged(storage: Storage | null, memberId: string): void {
  write(storage, changedKey(memberId), '1');
}

/** The saver's onDirty: null means everything is saved, so the change mark goes too. */
export function writeDirtyBase(storage: Storage | null, memberId: string, teamId: string | null, base: number | null): void {
  write(storage, dirtyKey(memberId, teamId), base === null ? null : String(base));
  if (base === null) write(storage, changedKey(memberId), null);
}

/** After taking the server's copy. */
export function clearSyncMarks(storage: Storage | null, memberId: string, teamId?: string | null): void {
  write(storage, dirtyKey(memberId, teamId), null);
  write(storage, changedKey(memberId), null);
}
