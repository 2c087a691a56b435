// The transfer list, a recipient's transfer explanation and the account
// paste sheet as the core writes them: every text and amount is the core's.

/** A session edit the core hands over ready to send (op and its arguments). */
export interface CoreEdit {
  op: string;
  [key: string]: unknown;
}

export interface TransferAction {
  id: 'hold' | 'unhold' | 'paid' | 'returned' | 'sharePage' | 'agencyLink' | 'printAgency' | string;
  label: string;
  accessibleName?: string;
  edit?: CoreEdit;
  /** The hold form: its reasons (the first chosen at first), submit and cancel labels. */
  form?: { reasons: string[]; submit: string; cancel: string };
}

export interface TransferLine {
  key: string;
  kind: string;
  name: string;
  transferKrw: number;
  amountText: string;
  amountLabel: string;
  negative: boolean;
  status: 'none' | 'done' | 'changed' | 'returned';
  held: boolean;
  /** "엔터"/"개인", then what to look at: no account, to recover, paid, changed, held, returned. */
  badges: string[];
  subLine: string;
  baselineDelta?: { deltaKrw: number; text: string };
  elsewhere?: string;
  actions: TransferAction[];
}

export interface TransferListModel {
  period: string;
  heading: string;
  total: string;
  totalKrw: number;
  lines: TransferLine[];
  empty?: string;
  accounts: { text: string; link: string } | null;
  holdLine: string | null;
  progress: {
    text: string;
    remainingKrw: number;
    remainingText: string;
    notes: string[];
    retransfer?: { id: string; label: string };
  } | null;
  gone: string | null;
  elsewhere: { period: string; text: string; action: { label: string; edit: CoreEdit } }[];
  final: {
    heading: string;
    finalized: boolean;
    side?: string;
    text: string;
    changes?: string[];
    justFinalized?: { text: string; next: string; toList: string | null };
    buttons: { id: string; label: string; edit?: CoreEdit; confirm?: { text: string; label: string } }[];
    [key: string]: unknown;
  } | null;
  changedAccounts: unknown[];
  withholding: WithholdingCardModel | null;
  payDate: PayDateCardModel;
}

export interface WithholdingCardModel {
  heading: string;
  side: string;
  text: string;
}

export interface PayDateCardModel {
  heading: string;
  /** The next pay date ("{cycle} · 다음 {date}" for a cycle); absent without a date. */
  side?: string;
  text: string;
  tone?: string;
  /** The calendar button's label, when there is a date to put in a calendar. */
  calendar?: string;
  note: string;
  statuses: { saved: string; cancelled: string; failed: string };
}

export interface TransferSheetLine {
  key: string;
  label: string;
  sign: '+' | '-' | '=';
  value: string;
  spoken: string;
  subtotal: boolean;
  note?: string;
}

export interface TransferSheetModel {
  title: string;
  side: string;
  heroLabel: string;
  transferText: string;
  negative: boolean;
  why: string;
  badge?: string;
  lines: TransferSheetLine[];
  listName?: string;
  footer?: string;
  /** The agency's statement, for an agency's sheet. */
  print?: { label: string; target: { kind: 'agency'; name: string } };
  assistant: { label: string; draft: string };
}

export interface AccountPasteLine {
  line: number;
  name: string;
  status: string;
  statusLabel: string;
  account: string;
  warnings: string[];
  note?: string;
  target?: string;
}

export interface AccountPasteModel {
  title: string;
  hint: string;
  placeholder: string;
  lines: AccountPasteLine[];
  summary: string;
  applyCount: number;
  applyLabel: string;
  applyDisabled: boolean;
  appliedText: string;
  applyEdit: CoreEdit;
}
