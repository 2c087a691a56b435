// The workspace store in the page: what each member sees after sign-in and
// sign-out, and the payout state swapped with the active workspace.
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createMemberStore, type MemberStore } from '../../src/cloud/memberStore';
import { createWorkspaceStore, WORKSPACES_KEY } from '../../src/cloud/workspaceStore';
import { loadTestCore } from './coreSetup';
import { memoryPayout } from './memoryPayout';

beforeAll(() => loadTestCore());
beforeEach(() => localStorage.clear());

/** The store beside a stand-in settle context that follows the member as the shell's does. */
function windowFor(members: MemberStore) {
  const payout = memoryPayout('');
  const workspaces = createWorkspaceStore({
    members,
    payout,
    now: () => 1767225600000,
    random: () => 0.5,
  });
  return {
    workspaces,
    get payout() {
      return payout.value;
    },
    set payout(t: string) {
      payout.value = t;
    },
    async signIn(id: string | null) {
      const result = members.switchMember(id);
      if (result === 'reset') payout.value = '';
      if (result === 'load') payout.value = members.readScoped('tallybird:payout:v1') ?? '';
      if (result === 'keep' || result === 'load') members.writeScoped('tallybird:payout:v1', payout.value);
      await workspaces.memberSwitched(result);
    },
    names: () => workspaces.meta.list.map((w) => w.name),
  };
}

describe('workspaces per member', () => {
  it('two accounts one after the other each see their own; signing out shows 기본 alone', async () => {
    const w = windowFor(createMemberStore(localStorage, null));
    await w.signIn('a');
    await w.workspaces.add('A팀');
    await w.signIn('b');
    expect(w.names()).toEqual(['기본']);
    await w.workspaces.add('');
    expect(w.names()).toEqual(['기본', '작업공간 2']);
    await w.signIn('a');
    expect(w.names()).toEqual(['기본', 'A팀']);
    expect(w.workspaces.active.name).toBe('A팀');
    await w.signIn(null);
    expect(w.names()).toEqual(['기본']);
    expect(localStorage.getItem(`${WORKSPACES_KEY}@a`)).toContain('A팀');
  });

  it('work made before the first sign-in of an account without data stays and is saved under it', async () => {
    const w = windowFor(createMemberStore(localStorage, null));
    await w.workspaces.add('손님팀');
    expect(localStorage.length).toBe(0);
    await w.signIn('a');
    expect(w.names()).toEqual(['기본', '손님팀']);
    expect(localStorage.getItem(`${WORKSPACES_KEY}@a`)).toContain('손님팀');
  });
});

describe('beside another window of this browser', () => {
  it('a re-read takes the meta that window wrote; an operation outlived by a member switch stores nothing', async () => {
    const members = createMemberStore(localStorage, 'a');
    const w = windowFor(members);
    await w.workspaces.add('A팀');
    const theirs = localStorage.getItem(`${WORKSPACES_KEY}@a`)!.replace('A팀', '그쪽팀');
    localStorage.setItem(`${WORKSPACES_KEY}@a`, theirs);
    await w.workspaces.memberSwitched('load');
    expect(w.names()).toEqual(['기본', '그쪽팀']);
    expect(localStorage.getItem(`${WORKSPACES_KEY}@a`)).toBe(theirs);

    // The other window signs in as b while this one is switching workspaces.
    const payout = memoryPayout('{"rules":{}}');
    const slow = createWorkspaceStore({ members, payout: { ...payout, replace: async () => void members.switchMember('b', false) } });
    await slow.memberSwitched('load');
    await slow.switchTo('main');
    expect(localStorage.getItem(`${WORKSPACES_KEY}@b`)).toBeNull();
    expect(localStorage.getItem(`${WORKSPACES_KEY}@a`)).toBe(theirs);
  });
});

describe('switching and removing', () => {
  it('keeps each workspace its own payout state and opens the first other when the active one goes', async () => {
    const members = createMemberStore(localStorage, 'a');
    const w = windowFor(members);
    w.payout = '{"main":1}';
    await w.workspaces.add('둘');
    w.payout = '{"second":1}';
    await w.workspaces.switchTo('main');
    expect(w.payout).toBe('{"main":1}');
    await w.workspaces.switchTo(w.workspaces.meta.list[1].id);
    expect(w.payout).toBe('{"second":1}');
    await w.workspaces.remove(w.workspaces.active.id);
    expect(w.workspaces.active.id).toBe('main');
    expect(w.payout).toBe('{"main":1}');
    // The last one cannot go.
    await w.workspaces.remove('main');
    expect(w.names()).toEqual(['기본']);
  });

  it('an operator change is announced for saving; reading a damaged bundle is refused in words', async () => {
    const w = windowFor(createMemberStore(localStorage, 'a'));
    let changes = 0;
    w.workspaces.onChange(() => changes++);
    await w.workspaces.rename('main', '   ');
    expect(changes).toBe(0);
    await w.workspaces.rename('main', '본사');
    expect(changes).toBe(1);
    expect(w.workspaces.readBundle('{"v":5}')).toEqual({ error: '이 버전이 읽지 못하는 보관함 내용이에요 (v5). 앱을 새 버전으로 바꿔 주세요' });
    await expect(w.workspaces.applyBundle('nope')).rejects.toThrow('보관함 내용을 읽지 못했어요');
    expect(w.names()).toEqual(['본사']);
  });
});
