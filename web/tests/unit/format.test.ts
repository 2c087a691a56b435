import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { errorText, format } from '../../src/core/format';
import { fileLabel } from '../../src/app/fileLabel';
import { loadTestCore } from './coreSetup';

beforeAll(loadTestCore);

describe('format facade', () => {
  it('reaches the core helpers with their arguments', () => {
    expect(format.count(1234567)).toBe('1,234,567');
    expect(format.won(-1234)).toBe('−1,234원');
    expect(format.signedWon(0)).toBe('0원');
    expect(format.signedWon(5)).toBe('+5원');
    expect(format.shortWon(-150000)).toBe('−15만');
    expect(format.percent(66.666)).toBe('66.67%');
    expect(format.shortDate('2025-03-07')).toBe('3/7');
    expect(format.deadlineLabel(-1)).toBe('1일 지남');
    expect(format.amountLabel(1)).toBe('후원 금액');
    expect(format.amountLabel()).toBe('후원하트');
    expect(format.taxNote(0, 330)).toBe('원천징수 330원 뺌');
  });

  it.each([
    ['홍길동', '을/를', '을'],
    ['하나', '을/를', '를'],
    ['서울', '으로/로', '로'],
    ['부산', '으로/로', '으로'],
    ['3.3%', '을/를', '을(를)'],
    ['', '과/와', '과(와)'],
    ['BJ ', '으로/로', '(으)로'],
  ] as const)('particle after %j with %s is %s', (word, pair, expected) => {
    expect(format.particle(word, pair)).toBe(expected);
  });
});

describe('placeWord', () => {
  afterEach(() => {
    delete (window as unknown as { webkit?: unknown }).webkit;
  });

  it('names this browser, or this PC inside the desktop host', () => {
    expect(format.placeWord()).toBe('이 브라우저');
    (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { tallybird: { postMessage: async () => null } } };
    expect(format.placeWord()).toBe('이 PC');
  });
});

describe('errorText', () => {
  it('takes an error message, else the text form', () => {
    expect(errorText(new TypeError('끊김'))).toBe('끊김');
    expect(errorText('그냥 글')).toBe('그냥 글');
    expect(errorText(42)).toBe('42');
    expect(errorText({ message: '객체' })).toBe('객체');
  });
});

describe('fileLabel', () => {
  it.each([
    [{ fileName: 'a.csv' }, 'a.csv'],
    [{ fileName: 'a.csv', rowCount: 1234 }, 'a.csv · 후원 1,234건'],
    [{ fileName: 'a.csv', seasonName: '가을', rounds: [] }, '가을'],
    [{ fileName: 'a.csv', seasonName: '  ', rounds: ['1회차'] }, 'a.csv'],
    [{ fileName: 'a.csv', seasonName: '가을', rounds: ['1회차', '2회차'], rowCount: 0 }, '가을 · 1회차, 2회차 · 후원 0건'],
    [{ fileName: 'a.csv', seasonName: '가을', rounds: ['1', '2', '3', '4'] }, '가을 · 1, 2, 3, 4'],
    [{ fileName: 'a.csv', seasonName: '가을', rounds: ['1', '2', '3', '4', '5'] }, '가을 · 5회차'],
  ])('%j → %s', (input, expected) => {
    expect(fileLabel(input)).toBe(expected);
  });
});
