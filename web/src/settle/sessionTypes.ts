// The shapes the settle screen and its step editors share: what the core's
// session answers (`view`, payout state, file interpretation) and the context
// through which an editor sends its edits. Values are JSON as the core writes
// them; fields a screen does not read yet stay open (`[key: string]: unknown`).
import type { PickedFile } from '../platform/types';
import type { OverviewModel, OverviewRequest } from './overview/overviewModel';
import type { DocSettingsStore } from './print/docSettings';
import type { PrintModel, PrintTarget } from './print/printModel';
import type { AccountPasteModel, TransferListModel, TransferSheetModel } from './transfers/transferModel';

export type StepId =
  | 'platform'
  | 'file'
  | 'season'
  | 'fees'
  | 'company'
  | 'rate'
  | 'agencyFee'
  | 'rates'
  | 'agency'
  | 'p2p'
  | 'mc'
  | 'tax'
  | 'ranks'
  | 'unassigned'
  | 'extras'
  | 'payday';

/** The steps in their fixed order. */
export const STEP_IDS: readonly StepId[] = [
  'platform',
  'file',
  'season',
  'fees',
  'company',
  'rate',
  'agencyFee',
  'rates',
  'agency',
  'p2p',
  'mc',
  'tax',
  'ranks',
  'unassigned',
  'extras',
  'payday',
];

/** Steps whose answered marks belong to the loaded file rather than the payout state. */
export const FILE_BOUND_STEPS: readonly StepId[] = ['file', 'unassigned', 'ranks'];

export type PlatformId = '' | 'panda' | 'youtube' | 'soop' | 'chzzk';
export type TaxMode = 'none' | 'withholding33' | 'vat10' | string;
export type RoleName = 'group' | 'subject' | 'amount' | 'amount2' | 'score' | 'timestamp' | 'source' | 'passthrough' | 'ignore';
/** Header text → role. */
export type Mapping = Record<string, RoleName>;

// ---- payout state (stored; percentages as numbers 0–100) ----

export interface Line {
  label: string;
  amount: number;
}

export interface SourceFeeRule {
  id: string;
  label: string;
  keywords: string[];
  deductPct: number;
  perCountKrw?: number;
  exact?: boolean;
}

export interface McFee {
  name: string;
  pct?: number;
  basis?: 'gross' | 'net';
  [key: string]: unknown;
}

export interface AgencyRecord {
  name: string;
  feePct?: number;
  taxMode?: TaxMode;
  account?: string;
  bizNo?: string;
  note?: string;
  codePct?: number;
  [key: string]: unknown;
}

export interface PayCycle {
  every: 'week' | 'month';
  weekday?: number;
  day?: number;
}

export interface SettlementConfig {
  season: string;
  platform: PlatformId;
  unitKrw: number;
  defaultRatePct?: number | null;
  defaultTaxMode: TaxMode;
  companyNetPct: number;
  shareBasis: 'gross' | 'net';
  sourceFees: SourceFeeRule[];
  mcFees: McFee[];
  agencies: AgencyRecord[];
  expenses: Line[];
  rankPrizes: Line[];
  roundSupportKrw?: number | null;
  defaultAgencyFeePct?: number | null;
  p2pSeparate?: boolean;
  p2pCodePct?: number | null;
  p2pSiteRules?: Record<string, 'p2p' | 'normal'>;
  payDate?: string | null;
  payCycle?: PayCycle | null;
  [key: string]: unknown;
}

export interface PayeeRule {
  basis?: 'amount' | 'none';
  ratePct?: number | null;
  supports?: Line[];
  deductions?: Line[];
  taxMode?: TaxMode | null;
  account?: string;
  agency?: string;
  bizNo?: string;
  note?: string;
  codePct?: number | null;
  agencyFeePct?: number | null;
  [key: string]: unknown;
}

/** An agency link as the books keep it; the keys travel only in the sealed vault and in the link. */
export interface ShareLinkRecord {
  id: string;
  agency: string;
  linkKey: string;
  contentKey?: string;
  digest?: string;
  createdAt: string;
  updatedAt?: string;
  expiresAt: string;
}

export interface PayoutState {
  enabled: boolean;
  config: SettlementConfig;
  rules: Record<string, PayeeRule>;
  answered: string[];
  aliases: Record<string, string>;
  [key: string]: unknown;
}

// ---- import report and file interpretation (compact: no rows) ----

export interface SummaryCheck {
  sheet?: string;
  matched: number;
  compared: number;
  summaryTotal: number;
  mismatches: { name: string; summary: number; rows: number }[];
  unassigned?: { count: number; amount: number };
}

export interface DuplicateReport {
  rows: number;
  amount: number;
  sameAs: string;
  whole?: boolean;
  within?: boolean;
  same?: boolean;
  [key: string]: unknown;
}

export type StreamDonateKind = 'panda' | 'youtube' | 'account' | 'chzzk' | 'other';

export interface StreamDonateMix {
  platform?: 'panda' | 'youtube' | 'chzzk' | '' | null;
  mix: Partial<Record<StreamDonateKind, { rows: number; won: number }>>;
  otherCodes?: string[];
}

export interface ImportedFile {
  name: string;
  kind: 'csv' | 'xlsx';
  sheet?: string;
  rows: number;
  skipped?: number;
  round?: string;
  summary?: SummaryCheck;
  duplicates?: DuplicateReport;
  streamDonate?: StreamDonateMix;
  noDonorId?: boolean;
  [key: string]: unknown;
}

export interface ImportReport {
  name: string;
  files: ImportedFile[];
  rounds: string[];
  sdPlatform?: string | null;
  [key: string]: unknown;
}

export interface GroupSummary {
  name: string;
  count: number;
  totalAmount: number;
  uniqueSubjects?: number;
  isRepresentative?: boolean;
  isUnassigned?: boolean;
  [key: string]: unknown;
}

export interface UnassignedEntry {
  key: string;
  round?: string;
  time?: string;
  nick?: string;
  amount: number;
  source?: string;
  assignedTo?: string;
}

export interface Computed {
  result: { groups: GroupSummary[]; totals?: Record<string, number>; [key: string]: unknown };
  mapping: Mapping;
  headers: string[];
  rounds: string[];
  roundDates?: Record<string, string>;
  roundBjs?: Record<string, string[]>;
  fileRanks?: Record<string, Record<string, string>>;
  /** The first page of the donations without a BJ; the rest come from `unassignedPage`. */
  unassigned?: UnassignedEntry[];
  /** How many there are in all (absent: `unassigned` holds every one). */
  unassignedTotal?: number;
  performers?: string[];
  excluded?: string[];
  streamDonate?: { detected?: string; used?: string } | null;
  unitKrw?: number | null;
  rowCount: number;
  readCount?: number;
  skipped?: number;
  unread?: number;
  [key: string]: unknown;
}

// ---- settlement result (engine JSON) ----

export interface Check {
  type: string;
  name: string;
  amount: number;
  note: string;
}

export interface PayoutRow {
  name: string;
  isRepresentative?: boolean;
  isUnassigned?: boolean;
  isMcOnly?: boolean;
  grossKrw: number;
  ratePct?: number;
  preTaxKrw?: number;
  netPay?: number;
  transferKrw?: number;
  [key: string]: unknown;
}

export interface Recipient {
  kind: string;
  name: string;
  transferKrw: number;
  account?: string;
  [key: string]: unknown;
}

export interface SettlementResult {
  rows: PayoutRow[];
  recipients: Recipient[];
  checks: Check[];
  summary: Record<string, unknown>;
  [key: string]: unknown;
}

// ---- the session's answers ----

export interface StepView {
  id: StepId;
  label: string;
  question: string;
  hint: string;
  applies: boolean;
  answered: boolean;
  pending: boolean;
  summary: string;
  blocker: string | null;
}

export interface CarryOver {
  season: string;
  lines: number;
  fileSeason: string;
}

export interface SessionView {
  payout: SettlementResult | null;
  rounds: unknown;
  withholding: unknown | null;
  baselineDelta: unknown | null;
  steps: StepView[];
  fileBlocker: string | null;
  fileProblem: string | null;
  carryOver: CarryOver | null;
  unitKrw: number;
  /** The operator's rank labels: round → BJ → label (labels written in the file are not here). */
  manualRanks: Record<string, Record<string, string>>;
  /** What "엑셀 받기" writes (labels of the file set and their file count), null without a file. */
  fileSet?: { items: string[]; fileCount: number } | null;
}

export interface AutoPlatform {
  from: PlatformId;
  to: PlatformId;
}

/** The choices of this visit that re-interpret the loaded rows (kept by the session). */
export interface SessionChoices {
  mapping?: Mapping | null;
  includeRepresentative?: boolean;
  includeUnassigned?: boolean;
  assignments?: Record<string, string>;
  rounds?: string[] | null;
  excluded?: string[];
}

/** The edits `session.edit` accepts, each with its arguments. */
export interface EditArgs {
  setPayoutEnabled: { enabled: boolean };
  choosePlatform: { platform: PlatformId };
  setSeasonConfig: { patch: Partial<SettlementConfig> };
  setRule: { name: string; patch: Partial<PayeeRule> };
  renameAgency: { index: number; name: string };
  addAgency: Record<string, never>;
  deleteAgency: { index: number };
  applyDefaultRate: { names: string[] };
  setSourceFeeRate: { source: string; pct: number | null };
  setP2pSite: { site: string; choice: 'p2p' | 'normal' | null };
  setRank: { round: string; bj: string; label: string };
  markAnswered: { step: StepId };
  unmarkAnswered: { step: StepId };
  resetAnswers: Record<string, never>;
  clearCarryOver: Record<string, never>;
  keepCarryOver: Record<string, never>;
  setBaselineNow: { today: string };
  revertBaseline: Record<string, never>;
  clearBaseline: Record<string, never>;
  setPayDate: { date: string | null };
  setPayCycle: { cycle: PayCycle | null };
  replaceState: { state: PayoutState };
  /** Replaces the agency link records (dropped when a field is missing). */
  setShareLinks: { links: ShareLinkRecord[] };
  /** Merges `from` into `into` as the same person (the alias map). */
  mergeSamePerson: { from: string; into: string };
  /** Removes the name's same-person link. */
  splitSamePerson: { name: string };
  togglePaidMark: { kind: string; name: string; today: string };
  toggleReturnedMark: { kind: string; name: string; today: string };
  setHold: { kind: string; name: string; reason: string | null; today: string };
  finalizeSeason: { today: string };
  clearFinal: Record<string, never>;
  moveMarksHere: { from: string; keys: string[] };
  applyAccountPaste: { text: string };
}
export type EditOp = keyof EditArgs;

/** Everything a screen draws from, as one immutable value per change. */
export interface SettleSnapshot {
  /** The loaded input (several files merged under one name), or null. */
  file: { name: string } | null;
  imported: ImportReport | null;
  computed: Computed | null;
  /** Failure of the file interpretation, when the core reported one. */
  computeError: string | null;
  state: PayoutState;
  view: SessionView | null;
  choices: SessionChoices;
  autoPlatform: AutoPlatform | null;
  importing: boolean;
  importError: string | null;
  /** Import progress while importing: files read so far of all. */
  importProgress: { k: number; n: number } | null;
  /** Whether the payout state is stored for a signed-in member. */
  persist: boolean;
  storageError: string | null;
  /** Export: running, its progress and the status line after it. */
  busy: boolean;
  exportProgress: { k: number; n: number } | null;
  message: string | null;
  /** What the saved bundle holds that the marks say it should not (a recipient marked under another period). */
  exportWarnings: string[];
  /** The last single-file save (a streamer's or a recipient's page): whose, how it went, what to say. */
  share: SaveStatus | null;
  /** What is being printed, from the button press until the print dialog closes. */
  printTarget: PrintTarget | null;
}

export type StepTarget = 'done' | StepId;

export interface SaveStatus {
  /** "bj:{name}" for a streamer's page, kind + NUL + name for a recipient's. */
  key: string;
  tone: 'busy' | 'ok' | 'muted' | 'bad';
  text: string;
}

/** One line of a detail sheet: a label and its value, both written by the core. */
export interface SheetLine {
  label: string;
  value: string;
  total: boolean;
  negative: boolean;
}

export interface SheetRoundRow {
  round: string;
  cells: string[];
}

/** A streamer's detail sheet as the core composes it (`sheets.streamer`). */
export interface StreamerSheetModel {
  name: string;
  season: string;
  index: number;
  count: number;
  position: string;
  previous: string | null;
  next: string | null;
  netPay: number;
  netText: string;
  heroLine: string;
  /** Hands "{name} " to the assistant as its draft. */
  assistant: { label: string; draft: string };
  calculation: SheetLine[];
  calculationNote: string | null;
  company: SheetLine[];
  rounds: { columns: string[]; rows: SheetRoundRow[]; total: SheetRoundRow; notes: string[] } | null;
  samePerson: {
    candidates: string[];
    help: string;
    merged: { name: string; status: string }[];
    mergedDonations: string | null;
    skippedAlias: string | null;
    skippedText: string | null;
  } | null;
  accountLine: string | null;
  autoNotes: string | null;
}

/** The settle context of the visit. Promises settle after the snapshot has been updated. */
export interface SettleContext {
  readonly snapshot: SettleSnapshot;
  subscribe(listener: (snap: SettleSnapshot) => void): () => void;
  /** One payout-state edit; null = applied, else the Korean refusal text to show. */
  edit<K extends EditOp>(op: K, args: EditArgs[K]): Promise<string | null>;
  /** New session choices (merged over the current ones); null = applied, else the failure text. */
  choose(choices: SessionChoices): Promise<string | null>;
  /** Donations without a BJ from `offset`, at most `limit`; a Korean text when they cannot be read. */
  unassignedPage(offset: number, limit: number): Promise<UnassignedEntry[] | string>;
  /** Opens the file picker and imports what was chosen. */
  openFile(): Promise<void>;
  /** Imports files obtained some other way (a drop, files handed over); null or none = nothing chosen. */
  acceptFiles(obtain: () => Promise<PickedFile[] | null>): Promise<void>;
  /** Drops the loaded file. */
  forgetFile(): Promise<void>;
  /** The detail sheet of one streamer of the current settlement, or the Korean refusal text. */
  streamerSheet(name: string): Promise<StreamerSheetModel | string>;
  /** A mark or paste edit as the core wrote it in a transfer list reply, sent with today's date. */
  runCoreEdit(edit: { op: string; [key: string]: unknown }): Promise<string | null>;
  /** The transfer list of the session as it stands (agency links offered when signed in); null without a session. */
  transfers(options?: { signIn?: boolean }): Promise<TransferListModel | null>;
  /** One recipient's transfer explanation, or the Korean refusal. */
  transferSheet(recipient: { kind: string; name: string }): Promise<TransferSheetModel | string>;
  /** The account paste sheet for a pasted text, or the Korean refusal. */
  accountPaste(text: string): Promise<AccountPasteModel | string>;
  /** Saves the calendar file of the next pay date through the bridge: saved, cancelled, or the failure. */
  saveCalendar(): Promise<'saved' | 'cancelled' | { error: string }>;
  /** Saves the bank workbook of the transfers that came back; the outcome goes to the message line. */
  saveRetransfer(): Promise<void>;
  /** Saves the streamer's own page (no agency fee, company share or other streamers). */
  saveBjPage(name: string): Promise<void>;
  /** The agency's confirmation page for a link, with its digest (blind to the date), or the Korean refusal. */
  shareLinkPage(agency: string): Promise<{ page: string; digest: string } | string>;
  /** Rewrites the agency link records of the books; null = applied, else the refusal. */
  setShareLinks(update: (links: ShareLinkRecord[]) => ShareLinkRecord[]): Promise<string | null>;
  /** Saves a recipient's confirmation page: an agency's, or the streamer page of a person paid directly. */
  saveSharePage(recipient: { kind: string; name: string }): Promise<void>;
  /** Builds the ZIP of the whole season and saves it through the bridge. */
  generate(options: { hideProfit: boolean }): Promise<void>;
  /** The results overview of the session as it stands, in a view unit; null without a session. */
  overview(request: OverviewRequest): Promise<OverviewModel | null>;
  /** Starts printing a target: the print view shows its pages and opens the print dialog. */
  print(target: PrintTarget): void;
  /** The printed pages of a target as the session stands, or the Korean refusal text; staff get no profit lines. */
  printPages(target: PrintTarget, options: { staff: boolean }): Promise<PrintModel | string>;
  /** The print dialog closed. */
  printDone(): void;
  /** The print dialog could not be opened: says so in the message line. */
  printFailed(error: unknown): void;
  /** The member's document settings on this machine (signature, watermark). */
  readonly docSettings: DocSettingsStore;
}

export interface EditorProps {
  ctx: SettleContext;
  snap: SettleSnapshot;
  done: (target?: StepTarget) => void;
}
