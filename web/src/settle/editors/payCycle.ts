// The pay-date picker's choice: which kind is shown and what choosing one stores.
import type { PayCycle, SettlementConfig } from '../sessionTypes';

export type PayKind = 'week' | 'month' | 'date' | 'none';

const DEFAULT_WEEKDAY = 5;
const DEFAULT_DAY = 25;

/** "YYYY-MM-DD" naming a real calendar day. */
export function isValidDate(text: string | null | undefined): boolean {
  if (!text || !/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const [y, m, d] = text.split('-').map(Number);
  const t = new Date(Date.UTC(y, m - 1, d));
  return t.getUTCFullYear() === y && t.getUTCMonth() === m - 1 && t.getUTCDate() === d;
}

/** The cycle's kind, else "date" for a valid one-off date (or while "date" was just chosen), else "none". */
export function shownKind(config: Pick<SettlementConfig, 'payCycle' | 'payDate'>, chosen: PayKind | null): PayKind {
  const every = config.payCycle?.every;
  if (every === 'week' || every === 'month') return every;
  if (isValidDate(config.payDate)) return 'date';
  return chosen === 'date' ? 'date' : 'none';
}

/** The cycle stored when a kind is chosen, keeping the weekday or day chosen before. */
export function cycleFor(kind: 'week' | 'month', previous: { weekday?: number; day?: number }): PayCycle {
  return kind === 'week' ? { every: 'week', weekday: previous.weekday ?? DEFAULT_WEEKDAY } : { every: 'month', day: previous.day ?? DEFAULT_DAY };
}
