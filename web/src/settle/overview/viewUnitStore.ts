// The overview's view unit, kept for the next visit; storage failures and
// unknown values fall back to won.
import type { ViewUnit } from './overviewModel';

export const VIEW_KEY = 'tallybird:overview-view';

export function readViewUnit(): ViewUnit {
  try {
    const v = localStorage.getItem(VIEW_KEY);
    return v === 'unit' || v === 'pct' ? v : 'won';
  } catch {
    return 'won';
  }
}

export function writeViewUnit(view: ViewUnit): void {
  try {
    localStorage.setItem(VIEW_KEY, view);
  } catch {
    // Not kept: the choice still holds for this visit.
  }
}
