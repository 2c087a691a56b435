import { beforeEach, describe, expect, it } from 'vitest';
import { createMemberStore, detectMember, migrateLegacyKeys } from '../../src/cloud/memberStore';

const PAYOUT = 'tallybird:payout:v1';

function sessionFor(id: string) {
  return JSON.stringify({ access_token: 'a', refresh_token: 'r', expires_at: 1, user: { id, email: `${id}@crew.kr` } });
}

beforeEach(() => localStorage.clear());

describe('member switch', () => {
  // previous member, next member, whether the next one has data here, whether this window adopts its work → result.
  // A window that follows a sign-in made in another one never adopts: that one already did.
  it.each([
    [null, 'a', false, true, 'keep'],
    [null, 'a', false, false, 'load'],
    [null, 'a', true, true, 'load'],
    [null, 'a', true, false, 'load'],
    ['b', 'a', false, true, 'reset'],
    ['b', 'a', false, false, 'reset'],
    ['b', 'a', true, true, 'load'],
    ['a', 'a', true, true, 'none'],
    ['a', null, true, false, 'reset'],
    [null, null, false, true, 'none'],
  ] as const)('%s → %s (data: %s, adopts: %s) is %s', (previous, next, hasData, adopt, expected) => {
    if (next && hasData) localStorage.setItem(`${PAYOUT}@${next}`, '{}');
    const store = createMemberStore(localStorage, previous);
    const heard: unknown[] = [];
    store.subscribeMember((n, p) => heard.push([n, p]));
    expect(store.switchMember(next, adopt)).toBe(expected);
    expect(store.currentMember()).toBe(next);
    expect(heard).toEqual(expected === 'none' ? [] : [[next, previous]]);
  });

  it('writes nothing without a member and scopes every read and write', () => {
    const store = createMemberStore(localStorage, null);
    store.writeScoped(PAYOUT, 'anon');
    expect(localStorage.length).toBe(0);
    store.switchMember('a');
    store.writeScoped(PAYOUT, 'mine');
    store.switchMember('b');
    expect(store.readScoped(PAYOUT)).toBeNull();
    store.switchMember('a');
    expect(store.readScoped(PAYOUT)).toBe('mine');
  });

  it('purges only that member: other members and unscoped keys stay', () => {
    const keep = ['tallybird:payout:v1@b', 'tallybird:rank-won', 'tb.tools.quote.supplier.v1@b', 'other@a', 'sb-tallybird-auth-token'];
    const gone = ['tallybird:payout:v1@a', 'tallybird:workspaces:v1@a', 'tb.tools.bj-season.v1@a'];
    for (const k of [...keep, ...gone]) localStorage.setItem(k, 'x');
    createMemberStore(localStorage, 'a').purgeMember('a');
    expect(Object.keys(localStorage).sort()).toEqual([...keep].sort());
  });
});

describe('legacy keys', () => {
  it('moves unscoped keys to the first member without data and clears the persist flag', () => {
    localStorage.setItem(PAYOUT, 'old');
    localStorage.setItem('tallybird:presets', '[]');
    localStorage.setItem('tallybird:persist', '1');
    localStorage.setItem('sb-tallybird-auth-token', sessionFor('a'));
    const store = createMemberStore(localStorage);
    expect(store.currentMember()).toBe('a');
    expect(store.readScoped(PAYOUT)).toBe('old');
    expect(localStorage.getItem(PAYOUT)).toBeNull();
    expect(localStorage.getItem('tallybird:persist')).toBeNull();
  });

  it('leaves everything in place when a copy fails', () => {
    localStorage.setItem(PAYOUT, 'old');
    localStorage.setItem('tallybird:presets', '[]');
    const failing = new Proxy(localStorage, {
      get(target, key) {
        if (key === 'setItem')
          return (k: string, v: string) => {
            if (k.startsWith('tallybird:presets')) throw new Error('quota');
            target.setItem(k, v);
          };
        const value = Reflect.get(target, key);
        return typeof value === 'function' ? value.bind(target) : value;
      },
    });
    expect(migrateLegacyKeys(failing, 'a')).toBe(false);
    expect(localStorage.getItem(PAYOUT)).toBe('old');
    expect(localStorage.getItem(`${PAYOUT}@a`)).toBeNull();
  });

  it('does not overwrite a member who already has data', () => {
    localStorage.setItem(PAYOUT, 'old');
    localStorage.setItem('tallybird:notebook:v1@a', 'n');
    expect(migrateLegacyKeys(localStorage, 'a')).toBe(false);
    expect(localStorage.getItem(PAYOUT)).toBe('old');
  });
});

describe('member detection', () => {
  it.each([
    ['sb-x-auth-token', sessionFor('u1'), 'u1'],
    ['sb-x-auth-token', JSON.stringify({ currentSession: { user: { id: 'u2' } } }), 'u2'],
    ['sb-x-auth-token', '{broken', null],
    ['sb-x-auth-token', JSON.stringify({ user: { id: '' } }), null],
    ['sb--auth-token', sessionFor('u3'), null],
  ])('%s %s → %s', (key, value, expected) => {
    localStorage.setItem(key, value);
    expect(detectMember(localStorage)).toBe(expected);
  });
});
