import { beforeAll, describe, expect, it } from 'vitest';
import { duplicateLine, streamDonateLines, summaryLine } from '../../src/settle/import/fileLines';
import type { ImportedFile } from '../../src/settle/sessionTypes';
import { loadTestCore } from './coreSetup';

beforeAll(loadTestCore);

const file = (over: Partial<ImportedFile>): ImportedFile => ({ name: 'a.csv', kind: 'csv', rows: 10, ...over });

describe('duplicate line', () => {
  const other = file({ name: 'b.csv', round: '3회차' });
  it.each([
    ['the same file twice', { rows: 2, amount: 150, sameAs: 'a.csv', whole: true }, '같은 파일을 두 번 골랐어요. 이 파일의 2건 · 15,000원은 한 번만 셌어요'],
    ['part of a longer recording', { rows: 2, amount: 150, sameAs: 'b.csv', whole: true, within: true }, '2건 · 15,000원이 모두 「3회차」에 들어 있어요. 같은 방송을 중간에 받은 파일이라 그쪽에서 한 번만 셌어요'],
    ['a whole duplicate', { rows: 2, amount: 150, sameAs: 'b.csv', whole: true }, '「3회차」와 같은 내용이라 2건 · 15,000원을 한 번만 셌어요'],
    ['a partial overlap', { rows: 1, amount: 3, sameAs: 'b.csv' }, '1건 · 300원이 「3회차」와 겹쳐 한 번만 셌어요'],
  ])('%s', (_name, duplicates, text) => {
    const f = file({ duplicates });
    expect(duplicateLine(f, [other, f], 100)).toBe(text);
  });
});

describe('stream-donation lines', () => {
  const sd = file({
    streamDonate: {
      platform: 'panda',
      mix: { panda: { rows: 5, won: 50000 }, youtube: { rows: 2, won: 3000 }, account: { rows: 1, won: 10000 }, other: { rows: 1, won: 500 } },
      otherCodes: ['afreeca'],
    },
  });
  it('names what the platform in use leaves out, in kind order, with raw codes for the others', () => {
    expect(streamDonateLines(sd, 'panda')).toEqual([
      '스트림 도네이트 · 팬더티비 후원 파일',
      '유튜브 웹후원 2건 3,000원 · 계좌후원 1건 10,000원 · afreeca 1건 500원은 팬더티비 정산에 넣지 않았어요 (원화라 하트와 섞지 않아요). 따로 정산해 주세요',
    ]);
    // Youtube and account donations belong to SOOP too.
    expect(streamDonateLines(sd, 'soop')[1]).toBe('팬더티비 5건 50,000원 · afreeca 1건 500원은 SOOP(숲) 정산에 넣지 않았어요. 따로 정산해 주세요');
  });
  it('a file of unknown platform with no platform in use says only that', () => {
    expect(streamDonateLines(file({ streamDonate: { platform: null, mix: {} } }), '')).toEqual(['스트림 도네이트 · 플랫폼을 알 수 없는 파일']);
  });
});

it('summary check: all matched, or the mismatches listed', () => {
  const base = { sheet: 'BJ별', matched: 3, compared: 3, summaryTotal: 12000, mismatches: [] };
  expect(summaryLine(file({ summary: base }))).toBe('「BJ별」 시트와 BJ별 금액이 모두 맞아요 (3/3명 · 12,000)');
  const off = { ...base, sheet: undefined, matched: 2, mismatches: [{ name: '하늘', summary: 500, rows: 400 }] };
  expect(summaryLine(file({ summary: off }))).toBe('위플랩 요약과 다른 BJ 1명: 하늘 요약 500 / 목록 400');
});
