// Keystroke rules of the won field: digits only, at most 13 of them.

const MAX_DIGITS = 13;

/** The digits of a typed text (full-width digits count), without leading zeros, at most 13. */
export function wonDigits(raw: string): string {
  const digits = raw.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10)).replace(/\D/g, '');
  return digits.replace(/^0+/, '').slice(0, MAX_DIGITS);
}

/** Where the caret goes in `shown` so that `digitsAfter` digits stay to its right. */
export function caretForDigitsAfter(shown: string, digitsAfter: number): number {
  let seen = 0;
  for (let i = shown.length; i > 0; i--) {
    if (seen === digitsAfter) return i;
    if (/\d/.test(shown[i - 1])) seen++;
  }
  return 0;
}

/** How many digits a text holds (full-width ones too). */
export function digitCount(text: string): number {
  return (text.match(/[0-9０-９]/g) ?? []).length;
}
