import { describe, expect, it } from 'vitest';
import { withAgencyCode } from '../../src/settle/editors/CodesSheet';
import { orderSites } from '../../src/settle/editors/P2pEditor';
import { cycleFor, isValidDate, shownKind } from '../../src/settle/editors/payCycle';
import { fileRankLabels, rankNeeds, withPrize } from '../../src/settle/editors/rankPrizes';
import { keywordsOf, newFeeRuleId } from '../../src/settle/editors/SourceFeeRulesEditor';
import { entryLine, withOwner } from '../../src/settle/editors/UnassignedEditor';

describe('rank prizes', () => {
  it('lists the file labels in rank order, unknown ones after them', () => {
    expect(fileRankLabels({ '1회': { a: '사원', b: '대표', c: '왕' }, '2회': { a: ' 이사 ', d: '사원', e: '별' } })).toEqual([
      '대표',
      '이사',
      '사원',
      '왕',
      '별',
    ]);
  });

  it.each([
    ['0 removes the prize', [{ label: '대표', amount: 5 }, { label: '사원', amount: 1 }], '대표', 0, [{ label: '사원', amount: 1 }]],
    ['a new label is appended', [{ label: '대표', amount: 5 }], '사원', 2, [{ label: '대표', amount: 5 }, { label: '사원', amount: 2 }]],
    ['a known label changes in place', [{ label: '대표', amount: 5 }, { label: '사원', amount: 1 }], '대표', 9, [{ label: '대표', amount: 9 }, { label: '사원', amount: 1 }]],
    ['0 for a label without a prize changes nothing', [{ label: '대표', amount: 5 }], '사원', 0, [{ label: '대표', amount: 5 }]],
  ])('%s', (_, prizes, label, amount, expected) => {
    expect(withPrize(prizes, label, amount)).toEqual(expected);
  });

  it('asks only rounds with rankless payable BJs, limited to the BJs appearing where the file has ranks', () => {
    const needs = rankNeeds(
      ['1회', '2회', '3회'],
      ['가', '나', '다'],
      { '1회': { 가: '대표' }, '2회': { 가: '대표', 나: '사원', 다: '이사' } },
      { '1회': ['가', '나'], '2회': ['가', '나', '다'] },
    );
    expect(needs.rounds).toEqual(['1회', '3회']);
    expect([...needs.needs.get('1회')!]).toEqual(['나']);
    expect([...needs.needs.get('3회')!]).toEqual(['가', '나', '다']);
    expect(needs.bjs).toEqual(['가', '나', '다']);
  });
});

describe('pay day choice', () => {
  it.each([
    [{ payCycle: { every: 'week' as const, weekday: 1 }, payDate: '2026-01-05' }, null, 'week'],
    [{ payCycle: { every: 'month' as const, day: -1 } }, null, 'month'],
    [{ payDate: '2026-02-28' }, null, 'date'],
    [{ payDate: '2026-02-30' }, null, 'none'],
    [{}, 'date' as const, 'date'],
    [{}, null, 'none'],
  ])('%j (chosen %j) shows %s', (config, chosen, kind) => {
    expect(shownKind(config, chosen)).toBe(kind);
  });

  it('keeps the weekday or day picked before, else Friday and the 25th', () => {
    expect(cycleFor('week', {})).toEqual({ every: 'week', weekday: 5 });
    expect(cycleFor('week', { weekday: 0 })).toEqual({ every: 'week', weekday: 0 });
    expect(cycleFor('month', {})).toEqual({ every: 'month', day: 25 });
    expect(cycleFor('month', { day: -1 })).toEqual({ every: 'month', day: -1 });
  });

  it.each([
    ['2024-02-29', true],
    ['2025-02-29', false],
    ['2025-13-01', false],
    ['2025-1-01', false],
    ['', false],
  ])('%j is a real date: %s', (text, valid) => {
    expect(isValidDate(text)).toBe(valid);
  });
});

describe('edits built by the editors', () => {
  it('clearing an agency code drops the key, so the season code applies again', () => {
    const agencies = [{ name: 'A', codePct: 65, feePct: 3 }, { name: 'B' }];
    const cleared = withAgencyCode(agencies, 0, null);
    expect(cleared[0]).toEqual({ name: 'A', feePct: 3 });
    expect('codePct' in cleared[0]).toBe(false);
    expect(withAgencyCode(agencies, 1, 70)[1]).toEqual({ name: 'B', codePct: 70 });
  });

  it('splits keywords on both commas, trimmed, empties dropped', () => {
    expect(keywordsOf(' 계좌, 입금，,  무통장 ,')).toEqual(['계좌', '입금', '무통장']);
    expect(keywordsOf('')).toEqual([]);
  });

  it('names a new fee rule fee- and six base-36 characters', () => {
    expect(newFeeRuleId()).toMatch(/^fee-[0-9a-z]{6}$/);
    expect(newFeeRuleId(() => 0.999)).toBe('fee-zzzzzz');
  });

  it('assigns a donation, and the company choice removes the assignment', () => {
    expect(withOwner({ k1: '가' }, 'k2', '나')).toEqual({ k1: '가', k2: '나' });
    expect(withOwner({ k1: '가', k2: '나' }, 'k1', '')).toEqual({ k2: '나' });
    expect(withOwner(undefined, 'k1', '')).toEqual({});
  });

  it('joins round, minute-cut time and donor of an unassigned donation', () => {
    expect(entryLine({ key: 'k', amount: 1, round: '1회', time: '2026-01-01 21:05:33', nick: '별' })).toBe('1회 · 2026-01-01 21:05 · 후원자 별');
    expect(entryLine({ key: 'k', amount: 1 })).toBe('');
  });

  it('puts unrecognised sites without a choice first', () => {
    const site = (s: string, kind: string) => ({ site: s, label: s, kind, p2p: true, krw: 0, count: 0 });
    const sites = [site('ka', 'kakao'), site('zz', 'unknown'), site('nv', 'p2p'), site('qq', 'unknown')];
    expect(orderSites(sites, { qq: 'normal' }).map((s) => s.site)).toEqual(['zz', 'ka', 'nv', 'qq']);
  });
});
