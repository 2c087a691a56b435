// What the core answers for a print target: pages with their ledger lines and
// tables, every text and amount already written; and the targets themselves.
import type { SettlementResult } from '../sessionTypes';

export type PrintTarget = { kind: 'bj'; name: string } | { kind: 'agency'; name: string } | { kind: 'statements' } | { kind: 'all' };

export interface PrintLine {
  label: string;
  value: string;
  note: string;
  strong: boolean;
  /** A plain amount or percentage: right-aligned, its note in a column of its own. */
  numeric: boolean;
}

export interface PrintTable {
  caption: string;
  columns: string[];
  /** Per column: every filled cell is a plain amount (right-aligned). */
  numeric: boolean[];
  rows: string[][];
  footer: string[] | null;
  notes: string[];
}

export type PrintBlock = { lines: PrintLine[] } | { table: PrintTable };

export interface PrintPage {
  title: string;
  docNo: string;
  header: string;
  blocks: PrintBlock[];
  signature: boolean;
}

export interface PrintModel {
  pages: PrintPage[];
  /** The watermark word, "" for none. */
  watermark: string;
  /** The company signature for the payer's line, when it is switched on. */
  signature: string | null;
}

/** The arguments of outputs.printPages for a target. */
export function printArgs(target: PrintTarget): { target: string; name?: string } {
  return 'name' in target ? { target: target.kind, name: target.name } : { target: target.kind };
}

/** Statement pages printing `statements` gives: payees with any money, then the agencies. */
export function statementCount(payout: SettlementResult | null | undefined): number {
  if (!payout) return 0;
  const rows = payout.rows.filter((r) => !r.isUnassigned && !(r.grossKrw === 0 && r.preTaxKrw === 0 && (r.netPay ?? 0) === 0));
  return rows.length + payout.recipients.filter((r) => r.kind === 'agency').length;
}
