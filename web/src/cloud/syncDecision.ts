// What to do when a vault or team is opened: take the server's copy, push
// this machine's unsaved changes, or ask the operator.

export type SyncDecision = 'take-server' | 'push-local' | 'conflict';

export interface SyncInputs {
  /** The revision the first unsaved local change was made on, or null. */
  dirtyBase: number | null;
  /**
   * The books changed since the last sync, whether or not a revision was
   * known then (edits made offline, or before the vault was open).
   */
  changedSinceSync: boolean;
  localText: string;
  serverText: string;
  serverRev: number;
  /** After making a vault, taking the server's copy, keeping mine in a team, leaving a team. */
  force?: boolean;
}

export function syncDecision(i: SyncInputs): SyncDecision {
  if (i.force || i.localText === i.serverText) return 'take-server';
  // Changes whose base revision is unknown may be newer than the server's
  // copy: only the operator can tell, so taking the server's is never silent.
  if (i.dirtyBase === null) return i.changedSinceSync ? 'conflict' : 'take-server';
  return i.dirtyBase === i.serverRev ? 'push-local' : 'conflict';
}
