import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutosaver, type SaverStatus, type UpdateResult } from '../../src/cloud/autosaver';
import { createTeamPusher, teamStatus } from '../../src/cloud/teamPusher';

/** A saver that records what reaches its row (answered at once, revision +1). */
function row(name: string, log: string[], answer: (rev: number) => UpdateResult = (rev) => ({ kind: 'saved', rev: rev + 1, updatedAt: `t${rev + 1}` })) {
  return createAutosaver({
    rev: 1,
    lastSaved: `${name}:start`,
    seal: async (text) => text,
    update: async (rev, ciphertext) => {
      log.push(`${name}@${rev}:${ciphertext}`);
      return answer(rev);
    },
    onStatus: () => {},
  });
}

// The split a team save makes: "shared|private" stands for a bundle.
const split = (bundle: string) => {
  const [shared, priv] = bundle.split('|');
  return { shared: `team:${shared}`, private: `private:${priv}` };
};

describe('team pusher', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('writes a burst of changes once: 400 ms after the last push, then each saver 1200 ms later', async () => {
    const log: string[] = [];
    const splits: string[] = [];
    const pusher = createTeamPusher({ team: row('team', log), private: row('private', log), split: (b) => (splits.push(b), split(b)) });
    for (let i = 0; i < 10; i++) {
      pusher.push(`s${i}|p${i}`);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(splits).toEqual([]);
    await vi.advanceTimersByTimeAsync(300);
    expect(splits).toEqual(['s9|p9']);
    await vi.advanceTimersByTimeAsync(1199);
    expect(log).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(log.sort()).toEqual(['private@1:private:p9', 'team@1:team:s9']);
  });

  it("staff have no private saver: nothing of theirs reaches the private row", async () => {
    const log: string[] = [];
    const pusher = createTeamPusher({ team: row('team', log), private: null, split });
    pusher.pushNow('shared edit|expenses typed by staff');
    await vi.advanceTimersByTimeAsync(2000);
    expect(log).toEqual(['team@1:team:shared edit']);
  });

  it('an unchanged private part is not written again; a retry writes a waiting bundle at once', async () => {
    const log: string[] = [];
    const pusher = createTeamPusher({ team: row('team', log), private: row('private', log), split });
    pusher.push('a|start');
    pusher.retry();
    await vi.advanceTimersByTimeAsync(0);
    expect(log).toEqual(['team@1:team:a']);
  });

  it('a conflict halts the shared saver only; a stopped pusher writes nothing more', async () => {
    const log: string[] = [];
    const team = row('team', log, () => ({ kind: 'conflict' }));
    const pusher = createTeamPusher({ team, private: row('private', log), split });
    pusher.pushNow('x|y');
    await vi.advanceTimersByTimeAsync(1200);
    expect(log.sort()).toEqual(['private@1:private:y', 'team@1:team:x']);
    pusher.pushNow('x2|y2');
    await vi.advanceTimersByTimeAsync(1200);
    expect(log.filter((l) => l.startsWith('team'))).toHaveLength(1);
    pusher.stop();
    pusher.push('z|z');
    await vi.advanceTimersByTimeAsync(5000);
    expect(log.some((l) => l.includes('z'))).toBe(false);
  });

  it('a bundle that cannot be split is reported, not written', async () => {
    const log: string[] = [];
    const errors: string[] = [];
    const pusher = createTeamPusher({
      team: row('team', log),
      split: () => {
        throw new Error('팀 내용은 작업공간 묶음(v2 · v3 · v4)만 나눌 수 있어요');
      },
      onSplitError: (e) => errors.push(e),
    });
    pusher.pushNow('broken');
    await vi.advanceTimersByTimeAsync(2000);
    expect(log).toEqual([]);
    expect(errors).toEqual(['팀 내용은 작업공간 묶음(v2 · v3 · v4)만 나눌 수 있어요']);
  });
});

describe('team status', () => {
  it('shows the first conflict, error or saving of the two parts, else the later save', () => {
    const seen: SaverStatus[] = [];
    const s = teamStatus((x) => seen.push(x), { kind: 'saved', at: '2027-01-01T00:00:00Z' }, { kind: 'saved', at: '2027-01-02T00:00:00Z' });
    expect(s.current).toEqual({ kind: 'saved', at: '2027-01-02T00:00:00Z' });
    s.private({ kind: 'error', error: 'down' });
    s.team({ kind: 'conflict' });
    expect(seen.at(-1)).toEqual({ kind: 'conflict' });
    s.team({ kind: 'saved', at: '2027-01-03T00:00:00Z' });
    expect(seen.at(-1)).toEqual({ kind: 'error', error: 'down' });
  });
});
