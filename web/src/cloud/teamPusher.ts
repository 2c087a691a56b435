// The team pusher: keeps the latest bundle text, splits it a short pause
// after the last push into the shared and the private part, and hands each
// to its own autosaver. Staff have no private saver, so nothing of theirs
// ever reaches the private row.
import type { Autosaver, SaverStatus } from './autosaver';
import { combinedStatus } from './saveStatus';

export const TEAM_PUSH_DELAY_MS = 400;

export interface TeamParts {
  shared: string;
  private: string;
}

export interface TeamPusherSettings {
  team: Autosaver;
  /** Only for owners and managers. */
  private?: Autosaver | null;
  split: (bundle: string) => TeamParts;
  delayMs?: number;
  /** A bundle that cannot be split: the savers keep what they had. */
  onSplitError?: (message: string) => void;
}

export interface TeamPusher extends Autosaver {
  pushNow(text: string): void;
}

export function createTeamPusher(settings: TeamPusherSettings): TeamPusher {
  const delayMs = settings.delayMs ?? TEAM_PUSH_DELAY_MS;
  const savers = settings.private ? [settings.team, settings.private] : [settings.team];
  let latest: string | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let stopped = false;

  function cancel(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function write(): void {
    cancel();
    if (stopped || latest === null) return;
    const text = latest;
    latest = null;
    let parts: TeamParts;
    try {
      parts = settings.split(text);
    } catch (e) {
      settings.onSplitError?.(e instanceof Error ? e.message : String(e));
      return;
    }
    settings.team.push(parts.shared);
    settings.private?.push(parts.private);
  }

  return {
    push(text) {
      if (stopped) return;
      latest = text;
      cancel();
      timer = setTimeout(write, delayMs);
    },
    pushNow(text) {
      if (stopped) return;
      latest = text;
      write();
    },
    drop() {
      cancel();
      latest = null;
      for (const s of savers) s.drop();
    },
    halt() {
      settings.team.halt();
    },
    retry() {
      // A bundle still waiting for its pause is written first.
      write();
      for (const s of savers) s.retry();
    },
    reset(rev, text) {
      settings.team.reset(rev, text);
    },
    stop() {
      stopped = true;
      cancel();
      for (const s of savers) s.stop();
    },
  };
}

/** Tracks the two savers' statuses and reports the one the account sheet shows. */
export function teamStatus(onChange: (status: SaverStatus) => void, teamInitial: SaverStatus, privateInitial: SaverStatus | null) {
  let team = teamInitial;
  let priv = privateInitial;
  return {
    get current(): SaverStatus {
      return combinedStatus(team, priv);
    },
    team(status: SaverStatus) {
      team = status;
      onChange(combinedStatus(team, priv));
    },
    private(status: SaverStatus) {
      priv = status;
      onChange(combinedStatus(team, priv));
    },
  };
}
