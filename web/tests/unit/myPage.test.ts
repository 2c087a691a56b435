// My page's tab address and keys, and the account notice for each warn badge.
import { describe, expect, it } from 'vitest';
import { accountNotice } from '../../src/my/accountNotice';
import { hashOfTab, tabAfterKey, tabFromHash } from '../../src/my/myTabs';

describe('my page tabs', () => {
  it('reads the # part, any unknown value opening the crews tab, and writes none for crews', () => {
    const cases: [string, string][] = [
      ['', 'crews'],
      ['#records', 'records'],
      ['#bj', 'bj'],
      ['#crews', 'crews'],
      ['#Records', 'crews'],
      ['#k=abc', 'crews'],
    ];
    for (const [hash, tab] of cases) expect(tabFromHash(hash), hash).toBe(tab);
    expect(hashOfTab('crews')).toBe('');
    expect(hashOfTab('rank')).toBe('#rank');
  });

  it('moves cyclically with the arrows and to the ends with Home and End', () => {
    const cases: [Parameters<typeof tabAfterKey>[0], string, string | null][] = [
      ['crews', 'ArrowRight', 'bj'],
      ['records', 'ArrowRight', 'crews'],
      ['crews', 'ArrowLeft', 'records'],
      ['rank', 'Home', 'crews'],
      ['bj', 'End', 'records'],
      ['bj', 'ArrowDown', null],
      ['bj', 'Enter', null],
    ];
    for (const [from, key, to] of cases) expect(tabAfterKey(from, key), `${from} ${key}`).toBe(to);
  });
});

describe('account notice', () => {
  it('explains each warn badge; the account window button reads by kind', () => {
    expect(accountNotice({ text: '보관함 열기', tone: 'warn' })).toEqual({
      text: '보관함이 잠겨 있어 계정에 둔 설정을 아직 못 불러왔어요.',
      button: '보관함 열기',
    });
    expect(accountNotice({ text: '저장 못 함', tone: 'warn' })?.button).toBe('계정 창 열기');
    expect(accountNotice({ text: '새 상태', tone: 'warn' })).toEqual({ text: '계정: 새 상태', button: '새 상태' });
  });

  it('shows nothing for badges that need no step', () => {
    expect(accountNotice(null)).toBeNull();
    expect(accountNotice({ text: '계정에 저장됨', tone: 'ok' })).toBeNull();
    expect(accountNotice({ text: '저장 중', tone: 'plain' })).toBeNull();
  });
});
