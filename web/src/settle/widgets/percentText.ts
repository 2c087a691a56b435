// Keystroke rules of the percent field: what a typed text becomes and the
// value it stands for. Text handling only; no money here.

const FULL_WIDTH_ZERO = 0xff10;
const MAX_DECIMALS = 2;
const MAX_PCT = 100;

/** Full-width digits to ASCII, decimal marks to ".", nothing but digits and one "." with two decimals, no leading zeros. */
export function normalisePercentText(raw: string): string {
  let s = raw.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - FULL_WIDTH_ZERO));
  s = s.replace(/[,，．。]/g, '.').replace(/[^0-9.]/g, '');
  const dot = s.indexOf('.');
  if (dot >= 0) s = s.slice(0, dot + 1) + s.slice(dot + 1).replace(/\./g, '').slice(0, MAX_DECIMALS);
  return s.replace(/^0+(?=\d)/, '');
}

function valueOf(text: string): number {
  return text === '' || text === '.' ? 0 : Number(text);
}

// The characters added when `next` is `prev` with text inserted in one place;
// the place nearest the end wins, as the caret usually sits there.
function insertedText(prev: string, next: string): string[] {
  const added = next.length - prev.length;
  if (added <= 0) return [];
  const out: string[] = [];
  for (let at = prev.length; at >= 0; at--) {
    if (next.startsWith(prev.slice(0, at)) && next.endsWith(prev.slice(at))) out.push(next.slice(at, at + added));
  }
  return out;
}

export interface PercentInput {
  /** The text the field shows now. */
  text: string;
  /** The value to report: a number 0–100, or null when cleared (only with a clear handler). */
  value: number | null;
}

/** One keystroke: the field showed `prevText`, the input now holds `raw`. */
export function resolvePercentInput(prevText: string, raw: string, clearable: boolean): PercentInput {
  const text = normalisePercentText(raw);
  if (text === '') return { text, value: clearable ? null : 0 };
  const value = valueOf(text);
  if (value <= MAX_PCT) return { text, value };
  // Typing over a number that should have been replaced (60 then "5" → 605): the typed part alone.
  for (const typed of insertedText(normalisePercentText(prevText), text)) {
    const normal = normalisePercentText(typed);
    if (normal !== '' && valueOf(normal) <= MAX_PCT) return { text: normal, value: valueOf(normal) };
  }
  return { text: String(MAX_PCT), value: MAX_PCT };
}

/** What a field shows for a value: null as empty, and 0 as empty when the field cannot be cleared. */
export function percentDisplay(value: number | null | undefined, clearable: boolean): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '';
  if (value === 0 && !clearable) return '';
  return String(value);
}
