import { beforeAll, describe, expect, it } from 'vitest';
import type { ShareStatus } from '../../src/cloud/shareLinks';
import type { ShareLinkRecord } from '../../src/settle/sessionTypes';
import { linkLines } from '../../src/settle/transfers/linkLines';
import { loadTestCore } from './coreSetup';

const NOW = Date.parse('2026-10-05T03:00:00.000Z');
const DAY = 86_400_000;
const at = (days: number) => new Date(NOW + days * DAY).toISOString();
const record = (over: Partial<ShareLinkRecord> = {}): ShareLinkRecord => ({
  id: 'a',
  agency: '달엔터',
  linkKey: 'k',
  contentKey: 'c',
  digest: 'd1',
  createdAt: at(-3),
  expiresAt: at(20),
  ...over,
});
const status = (over: Partial<ShareStatus>): Map<string, ShareStatus> =>
  new Map([['a', { id: 'a', tracked: true, firstOpenedAt: null, lastOpenedAt: null, openCount: 0, ackedAt: null, ...over }]]);

beforeAll(() => loadTestCore());

describe('agency link lines', () => {
  it.each([
    ['6 days left', record({ expiresAt: at(6) }), 'd1', ['곧 끝나요 · 6일']],
    ['7 days left', record({ expiresAt: at(7) }), 'd1', []],
    ['less than a day left', record({ expiresAt: at(0.2) }), 'd1', ['곧 끝나요 · 1일']],
    ['figures changed', record(), 'd2', ['예전 내용']],
    ['figures changed on an old record without a content key', record({ contentKey: undefined }), 'd2', []],
    ['no page to compare with', record(), null, []],
    ['expired and changed', record({ expiresAt: at(-1) }), 'd2', []],
  ])('%s', (_, r, digest, badges) => {
    expect(linkLines([r], new Map(), digest, NOW)[0].badges).toEqual(badges);
  });

  it('says what the server saw, and nothing for an expired link', () => {
    const line = (s: Map<string, ShareStatus>, r = record()) => linkLines([r], s, 'd1', NOW)[0];
    expect(line(status({})).status).toBe('아직 안 열어 봤어요');
    expect(line(status({ lastOpenedAt: at(-1), openCount: 1 })).status).toBe('10월 4일 열었어요 · 확인 전');
    expect(line(status({ lastOpenedAt: at(-1), openCount: 3 })).status).toBe('10월 4일 열었어요 · 3번 · 확인 전');
    expect(line(status({ lastOpenedAt: at(-1), openCount: 3, ackedAt: at(-1) })).status).toBe('10월 4일 확인했어요');
    expect(line(status({ tracked: false })).status).toBe('열람 기록 없음 (예전 링크)');
    const expired = line(status({ ackedAt: at(-1) }), record({ expiresAt: at(-1) }));
    expect([expired.status, expired.subLine, expired.expired]).toEqual([null, '기간이 지났어요', true]);
    expect(line(new Map()).subLine).toBe('10월 2일 내용 · 10월 25일까지 열려요');
  });
});
