// The results overview as the core composes it (session.overview): every
// figure and text already written; the page only draws and sends back.
import type { StepId } from '../sessionTypes';

export type ViewUnit = 'won' | 'unit' | 'pct';

export interface CheckAct {
  label: string;
  kind: 'step' | 'sheet' | 'performer' | 'finalCard' | 'links' | 'refreshLinks' | 'clearCarryOver' | 'keepCarryOver';
  /** For refreshLinks: the agencies, one a line. */
  target: string;
  disabled?: boolean;
}

export interface CheckEntry {
  key: string;
  tone: '' | 'warn' | 'danger';
  type: string;
  name: string;
  text: string;
  acts: CheckAct[];
}

export interface Figure {
  label: string;
  value: string;
  /** The won the value shows when it is written as money; null in the other view units. */
  krw: number | null;
  hint: string;
  delta: string | null;
}

export interface BarSegment {
  key: 'pay' | 'expenses' | 'profit';
  label: string;
  width: number;
  text: string;
}

export interface Hero {
  mode: 'profit' | 'staff' | 'unset';
  title: string;
  line?: string;
  big?: string;
  bigKrw?: number | null;
  beside?: string;
  chip?: string;
  delta?: string | null;
  bar?: { segments: BarSegment[]; text: string };
  figures: Figure[];
  notes?: string[];
  action?: { label: string; step: StepId };
}

export interface BaselineCard {
  text: string;
  acts: { label: string; op: 'setBaselineNow' | 'revertBaseline' | 'clearBaseline' }[];
}

export interface ChoiceChip {
  id: string;
  label: string;
  selected: boolean;
  locked: boolean;
  /** The choice this chip leads to; null for rounds means every round. */
  next: string[] | null;
  title?: string;
}

export interface ChipGroup {
  heading: string;
  count: string;
  all: { label: string; selected: boolean; next?: string[] };
  chips: ChoiceChip[];
  warning?: string | null;
}

export interface Badge {
  text: string;
  title?: string;
  kind?: string;
}

export interface SelectChoice {
  value: string;
  options: { value: string; label: string }[];
}

export interface BjRow {
  name: string;
  /** The BJ's own rate (null: none) for the table's field; null for rows paid without a rate. */
  rateField: { value: number | null; placeholder: string } | null;
  agencyChoice: SelectChoice | null;
  taxChoice: SelectChoice | null;
  badges: Badge[];
  listBadges: Badge[];
  negative: boolean;
  amount: { main: string; sub: string };
  base: string;
  rate: string;
  agency: string;
  tax: string;
  adjust: string;
  net: { main: string; sub: string; company: string; delta: string | null };
  sub: string;
  note: string;
  netNote: string;
}

export interface BjSection {
  heading: string;
  narrowed: string;
  netTotalLabel: string;
  netTotal: string;
  netTotalKrw: number;
  search: { placeholder: string } | null;
  empty: string;
  columns: { amount: string; net: string; netSub: string };
  rows: BjRow[];
  totals: { label: string; amount: string; base: string; adjust: string; net: string; company: string };
  tableFooter: string;
  listFooter: string;
}

export interface OverviewModel {
  view: ViewUnit;
  viewOptions: { id: ViewUnit; label: string }[];
  /** writesSince: where a team workspace reads its write log for the changed accounts. */
  checks: { heading: string; count: string; entries: CheckEntry[]; writesSince?: string };
  hero: Hero | null;
  baseline: BaselineCard | null;
  rounds: ChipGroup | null;
  performers: ChipGroup | null;
  bjSection: BjSection | null;
  summary: string | null;
}

export interface OverviewRequest {
  view: ViewUnit;
  query: string;
  staff?: boolean;
  /** The page's clock and whether the vault is open: agency links are looked at with them. */
  nowMs?: number;
  vaultOpen?: boolean;
  /** The checks list's refresh of stale links: running, or how it failed. */
  linksRefreshing?: boolean;
  linkRefreshError?: string;
  /** A team workspace's write log since writesSince, and who is signed in. */
  teamWrites?: TeamWriteLog;
}

export interface TeamWriteLog {
  writes: { email: string; at: string }[];
  error: string;
  me: string;
}
