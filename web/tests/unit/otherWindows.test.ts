// Which writes of another window make this one re-read a key.
import { describe, expect, it } from 'vitest';
import { createMemberStore } from '../../src/cloud/memberStore';
import { followOtherWindows } from '../../src/cloud/otherWindows';

const PAYOUT = 'tallybird:payout:v1';
const WORKSPACES = 'tallybird:workspaces:v1';

describe('following the writes of other windows', () => {
  // the key another window wrote, the storage it wrote in, the member here → the bases re-read
  it.each([
    [`${PAYOUT}@a`, 'local', 'a', [PAYOUT]],
    [`${WORKSPACES}@a`, 'local', 'a', [WORKSPACES]],
    [`${PAYOUT}@b`, 'local', 'a', []],
    [PAYOUT, 'local', 'a', []],
    ['sb-tallybird-auth-token', 'local', 'a', []],
    [`${PAYOUT}@a`, 'session', 'a', []],
    [`${PAYOUT}@a`, 'local', null, []],
    [null, 'local', 'a', [PAYOUT, WORKSPACES]],
  ] as const)('%s in %s storage, member %s', (key, area, member, expected) => {
    const heard: string[] = [];
    const stop = followOtherWindows(createMemberStore(localStorage, member), {
      [PAYOUT]: () => heard.push(PAYOUT),
      [WORKSPACES]: () => heard.push(WORKSPACES),
    });
    window.dispatchEvent(new StorageEvent('storage', { key, storageArea: area === 'local' ? localStorage : sessionStorage }));
    stop();
    window.dispatchEvent(new StorageEvent('storage', { key, storageArea: localStorage }));
    expect(heard).toEqual(expected);
  });
});
