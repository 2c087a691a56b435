import { describe, expect, it } from 'vitest';
import { normalisePercentText, percentDisplay, resolvePercentInput } from '../../src/settle/widgets/percentText';
import { caretForDigitsAfter, wonDigits } from '../../src/settle/widgets/wonText';

describe('percent field keystrokes', () => {
  // [field showed, input now holds, clearable, shown after, value reported]
  it.each([
    ['60', '605', false, '5', 5],
    ['60', '560', false, '5', 5],
    ['', '150', false, '100', 100],
    ['99', '999', false, '9', 9],
    ['5', '5150', false, '100', 100],
    ['50', '200', false, '100', 100],
    ['100', '1000', false, '0', 0],
    ['10', '1050', false, '50', 50],
    ['', '１２', false, '12', 12],
    ['', '12,5', false, '12.5', 12.5],
    ['', '3，3', false, '3.3', 3.3],
    ['', '7．25', false, '7.25', 7.25],
    ['', '7。5', false, '7.5', 7.5],
    ['', '007', false, '7', 7],
    ['', '00.5', false, '0.5', 0.5],
    ['', '12.345', false, '12.34', 12.34],
    ['', '1.2.3', false, '1.23', 1.23],
    ['', '33.3%', false, '33.3', 33.3],
    ['', 'abc', false, '', 0],
    ['', '.', false, '.', 0],
    ['12', '12.', false, '12.', 12],
    ['5', '', false, '', 0],
    ['5', '', true, '', null],
    ['100', '100', false, '100', 100],
  ] as const)('%j then %j (clearable %s) shows %j, value %j', (prev, raw, clearable, text, value) => {
    expect(resolvePercentInput(prev, raw, clearable)).toEqual({ text, value });
  });

  it('normalises full-width digits mixed with other marks', () => {
    expect(normalisePercentText('５０．０５%')).toBe('50.05');
  });

  it.each([
    [null, true, ''],
    [undefined, false, ''],
    [0, false, ''],
    [0, true, '0'],
    [66.67, false, '66.67'],
  ] as const)('shows %j (clearable %s) as %j', (value, clearable, shown) => {
    expect(percentDisplay(value, clearable)).toBe(shown);
  });
});

describe('won field keystrokes', () => {
  it.each([
    ['1,234원', '1234'],
    ['００１２', '12'],
    ['-500', '500'],
    ['12345678901234567', '1234567890123'],
    ['0', ''],
    ['abc', ''],
  ])('%j keeps %j', (raw, digits) => {
    expect(wonDigits(raw)).toBe(digits);
  });

  it.each([
    ['1,234,567', 0, 9],
    ['1,234,567', 3, 6],
    ['1,234,567', 4, 4],
    ['1,234,567', 7, 0],
  ])('in %j the caret with %i digits after it sits at %i', (shown, after, at) => {
    expect(caretForDigitsAfter(shown, after)).toBe(at);
  });
});
