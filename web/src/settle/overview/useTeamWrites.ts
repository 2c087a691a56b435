// A team workspace's write log since the day the core names (the earliest
// last payment of a changed account), with who is signed in, for the checks
// list to name who changed the shared content; read again when a save lands.
import { useEffect, useState } from 'preact/hooks';
import { useVault } from '../../cloud/cloudContext';
import type { TeamWriteLog } from './overviewModel';

export function useTeamWrites(since: string | undefined): TeamWriteLog | undefined {
  const { vault, vaultState } = useVault();
  const teamId = vaultState.team?.id ?? null;
  const phase = vaultState.phase;
  const me = phase.kind === 'ready' ? phase.email : '';
  const savedAt = phase.kind === 'ready' && phase.status.kind === 'saved' ? phase.status.at : '';
  const [log, setLog] = useState<TeamWriteLog | undefined>(undefined);
  useEffect(() => {
    if (!vault || !teamId || !since) return setLog(undefined);
    let live = true;
    void vault.teams.teamWrites(since).then((r) => {
      if (!live) return;
      if (r === null) setLog(undefined);
      else if ('error' in r) setLog({ writes: [], error: r.error, me });
      else setLog({ writes: r.map((w) => ({ email: w.email, at: w.at })), error: '', me });
    });
    return () => {
      live = false;
    };
  }, [vault, teamId, since, me, savedAt]);
  return log;
}
