import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutosaver, type SaverStatus, type UpdateResult } from '../../src/cloud/autosaver';
import { accountBadge, combinedStatus, saveStatusText, type VaultPhaseKind } from '../../src/cloud/saveStatus';
import { syncDecision, type SyncInputs } from '../../src/cloud/syncDecision';
import { changedKey, dirtyKey, markChanged, readSyncMarks, writeDirtyBase } from '../../src/cloud/syncMarks';

interface Write {
  rev: number;
  ciphertext: string;
  answer: (r: UpdateResult) => void;
}

/** A saver whose writes wait until the test answers them. */
function harness(rev = 7, lastSaved = 'A') {
  const writes: Write[] = [];
  const statuses: SaverStatus[] = [];
  const dirty: (number | null)[] = [];
  let inFlight = 0;
  let most = 0;
  const saver = createAutosaver({
    rev,
    lastSaved,
    seal: async (text) => `sealed:${text}`,
    update: (expected, ciphertext) =>
      new Promise<UpdateResult>((resolve) => {
        most = Math.max(most, ++inFlight);
        writes.push({
          rev: expected,
          ciphertext,
          answer: (r) => {
            inFlight--;
            resolve(r);
          },
        });
      }),
    onStatus: (s) => statuses.push(s),
    onDirty: (b) => dirty.push(b),
  });
  return { saver, writes, statuses, dirty, mostInFlight: () => most };
}

const saved = (rev: number, at = `2026-12-15T00:00:0${rev % 10}.000Z`): UpdateResult => ({ kind: 'saved', rev, updatedAt: at });
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('autosaver', () => {
  it('writes a burst of changes once, 1.2 s after the last one', async () => {
    const h = harness();
    for (let i = 0; i < 10; i++) {
      h.saver.push(`B${i}`);
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(1099);
    expect(h.writes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.writes.map((w) => [w.rev, w.ciphertext])).toEqual([[7, 'sealed:B9']]);
    expect(h.dirty).toEqual([7]);
    h.writes[0].answer(saved(8));
    await settle();
    expect(h.dirty).toEqual([7, null]);
    expect(h.statuses.at(-1)).toEqual({ kind: 'saved', at: '2026-12-15T00:00:08.000Z' });
  });

  it('an edit undone before the write clears the dirty mark without writing', async () => {
    const h = harness();
    h.saver.push('B');
    h.saver.push('A');
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.writes).toHaveLength(0);
    expect(h.dirty).toEqual([7, null]);
  });

  it('retries after 5, 15, 30 and 60 s, then every 60 s, and a success starts over', async () => {
    const h = harness();
    h.saver.push('B');
    await vi.advanceTimersByTimeAsync(1200);
    const gaps: number[] = [];
    for (let i = 0; i < 6; i++) {
      h.writes[i].answer({ kind: 'error', error: 'Failed to fetch' });
      await settle();
      const start = Date.now();
      while (h.writes.length === i + 1) await vi.advanceTimersByTimeAsync(1000);
      gaps.push(Date.now() - start);
    }
    expect(gaps).toEqual([5000, 15000, 30000, 60000, 60000, 60000]);
    expect(h.statuses).toContainEqual({ kind: 'error', error: 'Failed to fetch' });
    expect(h.dirty).toEqual([7]);
    h.writes[6].answer(saved(8));
    await settle();
    h.saver.push('C');
    await vi.advanceTimersByTimeAsync(1200);
    h.writes[7].answer({ kind: 'error', error: 'x' });
    await settle();
    await vi.advanceTimersByTimeAsync(4999);
    expect(h.writes).toHaveLength(8);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.writes).toHaveLength(9);
  });

  it('never has two writes in flight: changes during a write go after it, on the new revision', async () => {
    const h = harness();
    h.saver.push('B');
    await vi.advanceTimersByTimeAsync(1200);
    h.saver.push('C');
    h.saver.retry();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.writes).toHaveLength(1);
    h.writes[0].answer(saved(8));
    await settle();
    expect(h.dirty).toEqual([7, 8]);
    await vi.advanceTimersByTimeAsync(1200);
    expect(h.writes.map((w) => [w.rev, w.ciphertext])).toEqual([
      [7, 'sealed:B'],
      [8, 'sealed:C'],
    ]);
    expect(h.mostInFlight()).toBe(1);
  });

  it('a conflict halts: later pushes are kept and marked, nothing is written until reset', async () => {
    const h = harness();
    h.saver.push('B');
    await vi.advanceTimersByTimeAsync(1200);
    h.writes[0].answer({ kind: 'conflict' });
    await settle();
    expect(h.statuses.at(-1)).toEqual({ kind: 'conflict' });
    h.saver.push('C');
    h.saver.retry();
    await vi.advanceTimersByTimeAsync(120000);
    expect(h.writes).toHaveLength(1);
    expect(h.dirty).toEqual([7]);
    h.saver.reset(9, 'C');
    expect(h.dirty).toEqual([7, null]);
    h.saver.push('D');
    await vi.advanceTimersByTimeAsync(1200);
    expect(h.writes.map((w) => w.rev)).toEqual([7, 9]);
  });

  it('a stopped saver ignores a late result and writes no more', async () => {
    const h = harness();
    h.saver.push('B');
    await vi.advanceTimersByTimeAsync(1200);
    const before = h.statuses.length;
    h.saver.stop();
    h.writes[0].answer({ kind: 'error', error: 'late' });
    await vi.advanceTimersByTimeAsync(120000);
    h.saver.push('C');
    await vi.advanceTimersByTimeAsync(120000);
    expect(h.statuses).toHaveLength(before);
    expect(h.writes).toHaveLength(1);
  });

  it('a thrown seal or update counts as a failed write', async () => {
    const statuses: SaverStatus[] = [];
    const saver = createAutosaver({
      rev: 1,
      lastSaved: '',
      seal: async () => {
        throw new Error('OperationError');
      },
      update: async () => saved(2),
      onStatus: (s) => statuses.push(s),
    });
    saver.push('B');
    await vi.advanceTimersByTimeAsync(1200);
    expect(statuses.at(-1)).toEqual({ kind: 'error', error: 'OperationError' });
  });

  it('drop forgets the pending change', async () => {
    const h = harness();
    h.saver.push('B');
    h.saver.drop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.writes).toHaveLength(0);
    expect(h.dirty).toEqual([7, null]);
  });
});

describe('two machines on one row', () => {
  it('A writes 8, B meets a conflict, B keeps its copy at 8 and leaves 9; nothing acknowledged is lost', async () => {
    const row = { rev: 7, ciphertext: 'sealed:base', at: 0 };
    const update = async (expected: number, ciphertext: string): Promise<UpdateResult> => {
      if (expected !== row.rev) return { kind: 'conflict' };
      Object.assign(row, { rev: row.rev + 1, ciphertext, at: row.at + 1 });
      return { kind: 'saved', rev: row.rev, updatedAt: `t${row.at}` };
    };
    const machine = () => {
      const statuses: SaverStatus[] = [];
      const saver = createAutosaver({ rev: 7, lastSaved: 'base', seal: async (t) => `sealed:${t}`, update, onStatus: (s) => statuses.push(s) });
      return { saver, statuses };
    };
    const a = machine();
    const b = machine();
    a.saver.push('from A');
    await vi.advanceTimersByTimeAsync(1200);
    expect([row.rev, row.ciphertext]).toEqual([8, 'sealed:from A']);
    b.saver.push('from B');
    await vi.advanceTimersByTimeAsync(1200);
    expect(b.statuses.at(-1)).toEqual({ kind: 'conflict' });
    expect([row.rev, row.ciphertext]).toEqual([8, 'sealed:from A']);
    // "Keep mine": write B's text at the row's current revision, then reset B's saver to it.
    const kept = await update(row.rev, 'sealed:from B');
    expect(kept).toEqual({ kind: 'saved', rev: 9, updatedAt: 't2' });
    b.saver.reset(9, 'from B');
    b.saver.push('from B again');
    await vi.advanceTimersByTimeAsync(1200);
    expect([row.rev, row.ciphertext]).toEqual([10, 'sealed:from B again']);
    // A, still at 8, now conflicts instead of overwriting B's writes.
    a.saver.push('from A again');
    await vi.advanceTimersByTimeAsync(1200);
    expect(a.statuses.at(-1)).toEqual({ kind: 'conflict' });
    expect(row.ciphertext).toBe('sealed:from B again');
  });
});

describe('sync decision', () => {
  const base: SyncInputs = { dirtyBase: null, changedSinceSync: false, localText: 'L', serverText: 'S', serverRev: 7 };
  it.each<[string, Partial<SyncInputs>, string]>([
    ['nothing unsaved here', {}, 'take-server'],
    ['same text on both sides', { dirtyBase: 6, changedSinceSync: true, serverText: 'L' }, 'take-server'],
    ['unsaved, server unchanged since', { dirtyBase: 7, changedSinceSync: true }, 'push-local'],
    ['unsaved, server written since', { dirtyBase: 7, serverRev: 8 }, 'conflict'],
    ['changed while the vault was not open', { changedSinceSync: true }, 'conflict'],
    ['forced opening', { dirtyBase: 7, changedSinceSync: true, force: true }, 'take-server'],
  ])('%s', (_, inputs, expected) => {
    expect(syncDecision({ ...base, ...inputs })).toBe(expected);
  });
});

describe('sync marks', () => {
  beforeEach(() => localStorage.clear());

  it('an edit made before the vault opened survives to the decision and is cleared by a full save', () => {
    markChanged(localStorage, 'm1');
    expect(readSyncMarks(localStorage, 'm1')).toEqual({ dirtyBase: null, changedSinceSync: true });
    expect(readSyncMarks(localStorage, 'm2')).toEqual({ dirtyBase: null, changedSinceSync: false });
    writeDirtyBase(localStorage, 'm1', null, 7);
    expect(readSyncMarks(localStorage, 'm1')).toEqual({ dirtyBase: 7, changedSinceSync: true });
    writeDirtyBase(localStorage, 'm1', null, null);
    expect(localStorage.getItem(dirtyKey('m1'))).toBeNull();
    expect(localStorage.getItem(changedKey('m1'))).toBeNull();
  });

  it('keeps every mark under the dirty prefix that signing out clears, and reads a damaged base as changed', () => {
    expect(changedKey('m1').startsWith('tallybird:vault-dirty:m1')).toBe(true);
    expect(dirtyKey('m1', 't9')).toBe('tallybird:vault-dirty:m1:team:t9');
    localStorage.setItem(dirtyKey('m1', 't9'), 'seven');
    expect(readSyncMarks(localStorage, 'm1', 't9')).toEqual({ dirtyBase: null, changedSinceSync: true });
  });
});

describe('status texts', () => {
  it.each<[SaverStatus, boolean, string, string[]]>([
    [{ kind: 'saved', at: 'T' }, false, '고칠 때마다 계정에 잠가 저장해요. 마지막 저장 (T)', []],
    [{ kind: 'saving' }, false, '저장하는 중이에요.', []],
    [
      { kind: 'error', error: 'Failed to fetch' },
      false,
      '계정에 저장하지 못했어요. 인터넷에 연결되지 않았어요. 바꾼 내용은 이 기기에 남아 있고, 연결되면 저절로 다시 저장해요. 원래 오류: Failed to fetch',
      ['다시 저장'],
    ],
    [
      { kind: 'error', error: '권한이 없어요' },
      false,
      '계정에 저장하지 못했어요. 바꾼 내용은 이 기기에 남아 있고, 잠시 뒤 저절로 다시 저장해요. 원래 오류: 권한이 없어요',
      ['다시 저장'],
    ],
    [{ kind: 'conflict' }, false, '다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?', ['계정 것 불러오기', '이 기기 것으로 덮어쓰기']],
    [{ kind: 'conflict' }, true, '팀의 다른 사람이나 다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?', ['계정 것 불러오기', '이 기기 것으로 덮어쓰기']],
  ])('%j in a team: %s', (status, team, text, actions) => {
    expect(saveStatusText(status, team, (at) => `(${at})`)).toEqual({ text, actions });
  });

  it.each<[SaverStatus, SaverStatus | null, SaverStatus]>([
    [{ kind: 'saving' }, { kind: 'conflict' }, { kind: 'conflict' }],
    [{ kind: 'error', error: 'a' }, { kind: 'error', error: 'b' }, { kind: 'error', error: 'a' }],
    [{ kind: 'saved', at: '2026-12-15T01:00:00Z' }, { kind: 'saving' }, { kind: 'saving' }],
    [{ kind: 'saved', at: '2026-12-15T01:00:00Z' }, { kind: 'saved', at: '2026-12-15T02:00:00Z' }, { kind: 'saved', at: '2026-12-15T02:00:00Z' }],
    [{ kind: 'saved', at: 'x' }, { kind: 'idle' }, { kind: 'idle' }],
    [{ kind: 'saved', at: 'x' }, null, { kind: 'saved', at: 'x' }],
  ])('team %j with private %j', (team, priv, expected) => {
    expect(combinedStatus(team, priv)).toEqual(expected);
  });
});

describe('account badge', () => {
  it.each<[VaultPhaseKind, SaverStatus | null, boolean, string | null, string | null]>([
    ['ready', { kind: 'saved', at: 'x' }, true, '복구 키 보관', 'warn'],
    ['checking', null, false, null, null],
    ['off', null, false, null, null],
    ['signed-out', null, false, '로그인', 'plain'],
    ['loading', null, false, '불러오는 중', 'plain'],
    ['load-failed', null, false, '불러오지 못함', 'warn'],
    ['new', null, false, '보관함 만들기', 'warn'],
    ['locked', null, false, '보관함 열기', 'warn'],
    ['ready', { kind: 'saving' }, false, '저장 중', 'plain'],
    ['ready', { kind: 'error', error: 'e' }, false, '저장 못 함', 'warn'],
    ['ready', { kind: 'conflict' }, false, '다른 기기와 다름', 'warn'],
    ['ready', { kind: 'idle' }, false, '계정에 저장됨', 'ok'],
  ])('%s %j recovery key waiting %s', (phase, status, waiting, text, tone) => {
    const badge = accountBadge(phase, status, waiting);
    expect(badge && [badge.text, badge.tone]).toEqual(text === null ? null : [text, tone]);
  });
});
