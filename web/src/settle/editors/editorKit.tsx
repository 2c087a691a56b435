// What every step editor shares: its props, sending one edit with the
// refusal shown, and reading the settlement result's rows.
import { useState } from 'preact/hooks';
import type { EditArgs, EditOp, EditorProps, Line, PayoutRow, PayoutState, Recipient, SettleSnapshot } from '../sessionTypes';

export type { EditorProps };

// The fields of the engine's result JSON the editors read.
export interface ResultRow extends PayoutRow {
  basis: string;
  rateFrom: string;
  shareBasis: string;
  baseKrw: number;
  ratePct: number;
  shareKrw: number;
  mcFeeKrw: number;
  mcFeeNote: string;
  supports: Line[];
  supportTotal: number;
  deductionTotal: number;
  taxModeLabel: string;
  payee: string;
  p2pKrw: number;
}

export interface ResultRecipient extends Recipient {
  members: string[];
  taxModeLabel: string;
  agencyFeePct: number;
  agencyFeeKrw: number;
  agencyFeeParts: unknown[];
}

export interface P2pSite {
  site: string;
  label: string;
  kind: 'kakao' | 'p2p' | 'unknown' | string;
  p2p: boolean;
  krw: number;
  count: number;
}

export interface ResultSummary {
  companyNetPct: number;
  codeGroups: { pct: number; names: string[] }[];
  p2p: {
    krw: number;
    count: number;
    sharePct: number;
    on: boolean;
    agencyFeeSavedKrw: number;
    sites: P2pSite[];
    unconfirmed: number;
  } | null;
}

export function summaryOf(snap: SettleSnapshot): ResultSummary | null {
  return (snap.view?.payout?.summary as unknown as ResultSummary | undefined) ?? null;
}

/** Sends edits; the last refusal text stays shown until the next edit. */
export function useEdit(ctx: EditorProps['ctx']) {
  const [refusal, setRefusal] = useState<string | null>(null);
  async function edit<K extends EditOp>(op: K, args: EditArgs[K]): Promise<boolean> {
    const text = await ctx.edit(op, args);
    setRefusal(text);
    return text === null;
  }
  return { refusal, edit, setRefusal };
}

export function Refusal({ text }: { text: string | null }) {
  return text ? (
    <p role="alert" class="alert">
      {text}
    </p>
  ) : null;
}

export function rowsOf(snap: SettleSnapshot): ResultRow[] {
  return (snap.view?.payout?.rows ?? []) as ResultRow[];
}

export function recipientsOf(snap: SettleSnapshot): ResultRecipient[] {
  return (snap.view?.payout?.recipients ?? []) as ResultRecipient[];
}

/** Rows paid a share of donations: not unassigned, not MC-only, not fixed pay. */
export function payableRows(snap: SettleSnapshot): ResultRow[] {
  return rowsOf(snap).filter((r) => !r.isUnassigned && !r.isMcOnly && r.basis !== 'none');
}

/** The agency a BJ's rule names, when that agency exists (trimmed names). */
export function agencyOf(state: PayoutState, bj: string): string {
  const named = (state.rules[bj]?.agency ?? '').trim();
  if (!named) return '';
  return state.config.agencies.some((a) => a.name.trim() === named) ? named : '';
}

/** BJ name → the agency recipient it is paid through. */
export function agencyPaid(snap: SettleSnapshot): Map<string, ResultRecipient> {
  const out = new Map<string, ResultRecipient>();
  for (const r of recipientsOf(snap)) if (r.kind === 'agency') for (const m of r.members ?? []) out.set(m, r);
  return out;
}

/** "a · b · c 외 {n}{unit}": the first three and how many more. */
export function firstThree(items: string[], sep: string, unit: string): string {
  const shown = items.slice(0, 3).join(sep);
  return items.length > 3 ? `${shown} 외 ${items.length - 3}${unit}` : shown;
}

/** The unit won in use: the session's, else the configured one. */
export function unitKrwOf(snap: SettleSnapshot): number {
  return snap.view?.unitKrw ?? snap.state.config.unitKrw;
}

/** A percentage as shown beside controls ("66.67%"), by the core. */
export { format } from '../../core/format';
