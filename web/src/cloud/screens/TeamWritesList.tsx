// Who saved the team's shared content lately: each save's e-mail, time and
// revision, newest first, read again whenever a save of this window lands.
import { useEffect, useState } from 'preact/hooks';
import type { TeamController, TeamWrite } from '../teamController';
import { teamTime } from './teamDates';
import { Alert } from './useOperation';

export const WRITES_DAYS = 7;
export const WRITES_SHOWN = 10;
const DAY_MS = 24 * 60 * 60 * 1000;

export interface TeamWritesListProps {
  teams: TeamController;
  teamId: string;
  /** Changes whenever the list may have grown: a sheet opening, a save landing. */
  freshness: string;
}

export function TeamWritesList({ teams, teamId, freshness }: TeamWritesListProps) {
  const [writes, setWrites] = useState<TeamWrite[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    const since = new Date(Date.now() - WRITES_DAYS * DAY_MS).toISOString();
    void teams.teamWrites(since).then((r) => {
      if (!live) return;
      if (r === null) setWrites(null);
      else if ('error' in r) setError(r.error);
      else {
        setError(null);
        setWrites(r);
      }
    });
    return () => {
      live = false;
    };
  }, [teams, teamId, freshness]);

  if (error) return <Alert text={error} />;
  if (!writes) return null;
  const shown = writes.slice(0, WRITES_SHOWN);
  return (
    <>
      <h4 id="team-writes">최근 저장</h4>
      {shown.length === 0 ? (
        <p class="hint">최근 {WRITES_DAYS}일 동안 팀에 저장한 사람이 없어요.</p>
      ) : (
        <ul class="team-writes" aria-labelledby="team-writes">
          {shown.map((w) => (
            <li key={w.rev}>
              <span>{w.email}</span> <span class="hint">{`${teamTime(w.at)} · ${w.rev}번째 저장`}</span>
            </li>
          ))}
        </ul>
      )}
      {writes.length > shown.length && <p class="hint">그보다 앞의 저장은 줄여서 안 보여요.</p>}
    </>
  );
}
