// The core's figures and account helpers the editors show (synchronous calls
// into the page's module, like the formatting helpers): the page adds and
// multiplies no money itself.
import { callValue } from '../../core/core';

export interface Bank {
  name: string;
  code: string;
}

export interface AccountParts {
  bank: string;
  number: string;
  holder: string;
  ok: boolean;
  /** The table's bank the bank part names, or null. */
  bankName: string | null;
  code: string | null;
}

export interface FeeSource {
  source: string;
  count: number;
  krw: number;
  /** Index of the matching fee rule, or null. */
  rule: number | null;
}

export interface FeeRuleTally {
  count: number;
  krw: number;
  names: string[];
  more: boolean;
}

export interface FeeSources {
  sources: FeeSource[];
  rules: FeeRuleTally[];
  unmatched: { count: number; krw: number };
}

let banks: Bank[] | null = null;

export const figures = {
  /** The bank table, read once. */
  banks: (): Bank[] => (banks ??= callValue<Bank[]>('accounts.banks')),
  parseAccount: (text: string) => callValue<AccountParts>('accounts.parse', { text }),
  /** The table's bank a typed name stands for (other names too), or null. */
  findBank: (text: string) => callValue<Bank | null>('accounts.findBank', { text }),
  formatAccount: (bank: string, number: string, holder: string) =>
    callValue<string>('accounts.format', { bank, number, holder }),
  /** The file's sources (largest first) with their won and fee rule, each rule's tally and what no rule takes. */
  feeSources: (state: unknown, sourceTotals: unknown, unitKrw: number) =>
    callValue<FeeSources>('figures.feeSources', { state, sourceTotals: sourceTotals ?? {}, unitKrw }),
  sum: (amounts: number[]) => callValue<number>('figures.sum', { amounts }),
};

export interface CodeOption {
  pct: number;
  label: string;
}

export interface PlatformPreset {
  id: string;
  label: string;
  unitKrw: number;
  shareBasis: 'gross' | 'net';
  summary: string;
  codes: CodeOption[];
  codeNote: string;
  codeNoteSure: boolean;
}

let presets: PlatformPreset[] | null = null;

/** The four platforms' presets, read once. */
export function platformPresets(): PlatformPreset[] {
  return (presets ??= callValue<PlatformPreset[]>('engine.platformPresets'));
}

/** Per fee rule of the state: the preset's basis note while the rule keeps the preset's values, else null. */
export function feeBasisNotes(state: unknown): (string | null)[] {
  return callValue<(string | null)[]>('engine.feeBasisNotes', { state });
}
