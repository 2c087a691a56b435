// The settle context of the visit: one core session holding the loaded rows
// and the payout state; every operation is sent to the core's worker and its
// answer becomes the next snapshot. Every way of getting files (picking,
// dropping, receiving) goes through the one guarded import step here.
import type { CoreClient } from '../core/coreClient';
import { errorText } from '../core/format';
import type { MemberStore, SwitchResult } from '../cloud/memberStore';
import { FILE_KINDS, type PickedFile, type PlatformBridge } from '../platform/types';
import type {
  AutoPlatform,
  Computed,
  EditArgs,
  EditOp,
  ShareLinkRecord,
  ImportReport,
  PayoutState,
  SessionChoices,
  SessionView,
  SettleContext,
  SettleSnapshot,
  StreamerSheetModel,
  UnassignedEntry,
} from './sessionTypes';
import type { AccountPasteModel, TransferListModel, TransferSheetModel } from './transfers/transferModel';
import type { OverviewModel, OverviewRequest } from './overview/overviewModel';
import { createDocSettingsStore, signatureBytes, usedSignature } from './print/docSettings';
import { printArgs, type PrintModel, type PrintTarget } from './print/printModel';
import { storageFailureText } from './storageTexts';

export const PAYOUT_KEY = 'tallybird:payout:v1';
// Donations without a BJ come with the interpretation a page at a time: a
// season can hold tens of thousands, megabytes the page would copy whole.
export const UNASSIGNED_PAGE = 50;
// The export bar's figure changes at most this often while files are made.
const PROGRESS_EVERY_MS = 100;

export function openFailureText(e: unknown): string {
  return `파일을 열지 못했어요. 원래 오류: ${errorText(e)}`;
}

interface OpenReply {
  session: number;
  imported: ImportReport | null;
  computed: Computed | null;
  state: PayoutState;
  autoPlatform: AutoPlatform | null;
  view: SessionView;
  computeError?: string | null;
}

export interface SettleDeps {
  client: CoreClient;
  members: MemberStore;
  platform: () => Promise<PlatformBridge>;
  /** Today as the local calendar day, YYYY-MM-DD. */
  today: () => string;
  /** The word for the place settings are kept ("이 PC" or "이 브라우저"). */
  placeWord: () => string;
  onLoaded?: () => void;
}

/** The calendar's stamp of the moment the file was made: "YYYYMMDDTHHMMSSZ" in UTC. */
export function calendarStamp(now: Date): string {
  return now.toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
}

/** Workbooks and text files alike travel as byte slices of one input; the core decodes text. */
function packFiles(files: PickedFile[]): { described: unknown[]; input?: Uint8Array } {
  const encoder = new TextEncoder();
  const parts = files.map((f) => ('bytes' in f ? f.bytes : encoder.encode(f.text)));
  const total = parts.reduce((n, p) => n + p.length, 0);
  if (!total) return { described: files.map((f) => ({ name: f.name, text: '' })) };
  const input = new Uint8Array(total);
  let offset = 0;
  const described = files.map((f, i) => {
    input.set(parts[i], offset);
    const slice = { name: f.name, bytes: { offset, length: parts[i].length } };
    offset += parts[i].length;
    return slice;
  });
  return { described, input };
}

export function localToday(now = new Date()): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

export function createSettleContext(
  deps: SettleDeps,
): SettleContext & {
  start(): Promise<void>;
  memberSwitched(result: SwitchResult): Promise<void>;
  replaceStateText(text: string): Promise<void>;
  onEdit(listener: () => void): () => void;
} {
  const { client, members } = deps;
  let session: number | null = null;
  let snap: SettleSnapshot = {
    file: null,
    imported: null,
    computed: null,
    computeError: null,
    state: { enabled: false, config: {} as PayoutState['config'], rules: {}, answered: [], aliases: {} },
    view: null,
    choices: {},
    autoPlatform: null,
    importing: false,
    importError: null,
    importProgress: null,
    persist: members.currentMember() !== null,
    storageError: null,
    busy: false,
    exportProgress: null,
    message: null,
    exportWarnings: [],
    share: null,
    printTarget: null,
  };
  const listeners = new Set<(s: SettleSnapshot) => void>();
  const editListeners = new Set<() => void>();
  const docSettings = createDocSettingsStore(members);

  function set(patch: Partial<SettleSnapshot>): void {
    snap = { ...snap, ...patch };
    for (const l of listeners) l(snap);
  }

  // Only a signed-in member's settings are kept; a failure is shown, not thrown.
  function store(state: PayoutState): Partial<SettleSnapshot> {
    if (!snap.persist) return {};
    try {
      members.writeScoped(PAYOUT_KEY, JSON.stringify(state));
      return { storageError: null };
    } catch (e) {
      return { storageError: storageFailureText(deps.placeWord(), e) };
    }
  }

  async function open(files: unknown[], input: Uint8Array | undefined, state: PayoutState | null): Promise<OpenReply> {
    const reply = await client.call<OpenReply>('session.open', { files, state, choices: {}, unassignedPage: UNASSIGNED_PAGE }, input, (k, n) =>
      set({ importProgress: { k, n } }),
    );
    if (!reply.ok) throw new Error(reply.error);
    return reply.value;
  }

  // `save` false when the state came from storage: writing it back could cover what another window wrote since.
  function adopt(r: OpenReply, file: SettleSnapshot['file'], save = true): void {
    const previous = session;
    session = r.session;
    if (previous !== null && previous !== r.session) void client.call('session.close', { session: previous });
    set({
      file,
      imported: r.imported,
      computed: r.computed,
      computeError: r.computeError ?? null,
      state: r.state,
      view: r.view,
      choices: {},
      autoPlatform: r.autoPlatform,
      importError: null,
      message: null,
      ...(save ? store(r.state) : {}),
    });
  }

  async function importFiles(files: PickedFile[]): Promise<void> {
    const { described, input } = packFiles(files);
    let r: OpenReply;
    try {
      r = await open(described, input, snap.state);
    } catch (e) {
      set({ importError: openFailureText(e) });
      return;
    }
    adopt(r, { name: r.imported?.name ?? files[0].name });
    deps.onLoaded?.();
  }

  // One page saved alone, from the season the session holds now; one at a time.
  async function saveSingle(key: string, command: string, args: Record<string, unknown>, okText: string): Promise<void> {
    if (session === null || snap.share?.tone === 'busy') return;
    set({ share: { key, tone: 'busy', text: '저장하는 중…' } });
    try {
      const reply = await client.call<{ name: string }>(command, { settleSession: session, today: deps.today(), ...args });
      if (!reply.ok) throw new Error(reply.error);
      if (!reply.bytes) throw new Error('파일이 비어 있어요');
      const saved = await (await deps.platform()).saveFile(reply.value.name, reply.bytes, FILE_KINDS.webPage);
      set({ share: saved ? { key, tone: 'ok', text: okText } : { key, tone: 'muted', text: '저장을 취소했어요' } });
    } catch (e) {
      set({ share: { key, tone: 'bad', text: `저장하지 못했어요. 원래 오류: ${errorText(e)}` } });
    }
  }

  async function runEdit<K extends EditOp>(op: K, args: EditArgs[K], save = true, member = members.currentMember()): Promise<string | null> {
    if (session === null) return null;
    const reply = await client.call<{ state: PayoutState; view: SessionView }>('session.edit', {
      session,
      edit: { op, ...args },
    });
    if (!reply.ok) return reply.error;
    // The member changed while the core worked: this state belongs to the one before, and the
    // switch brings the new member's own, so it is neither shown nor stored under the new one.
    if (members.currentMember() !== member) return null;
    set({ state: reply.value.state, view: reply.value.view, ...(save ? store(reply.value.state) : {}) });
    return null;
  }

  const ctx = {
    docSettings,
    get snapshot() {
      return snap;
    },
    subscribe(listener: (s: SettleSnapshot) => void) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },

    /** Restores the member's stored payout state (read defensively by the core) and opens a session without a file. */
    async start(): Promise<void> {
      const stored = members.readScoped(PAYOUT_KEY);
      const read = await client.call<PayoutState>('engine.state', { text: stored ?? '' });
      const state = read.ok ? read.value : null;
      adopt(await open([], undefined, state), null, false);
    },

    /**
     * Follows a member switch: "load" takes the member's stored state (the file stays),
     * "reset" goes back to defaults without a file, "keep" saves the window's work under the member.
     * Only "keep" writes: another window of this browser may be writing the member's state meanwhile.
     * Also called with "load" when another window wrote the member's state.
     */
    async memberSwitched(result: SwitchResult): Promise<void> {
      set({ persist: members.currentMember() !== null, storageError: null });
      if (result === 'keep') return set(store(snap.state));
      if (result === 'none') return;
      // Empty text reads as the default state.
      const read = await client.call<PayoutState>('engine.state', { text: (result === 'load' && members.readScoped(PAYOUT_KEY)) || '' });
      if (!read.ok) return;
      if (result === 'reset' || session === null) adopt(await open([], undefined, read.value), null, false);
      else await runEdit('replaceState', { state: read.value }, false);
    },

    /** Replaces the payout state with a stored text (the vault's); not an operator's edit. */
    async replaceStateText(text: string): Promise<void> {
      const member = members.currentMember();
      const read = await client.call<PayoutState>('engine.state', { text });
      if (!read.ok) throw new Error(read.error);
      if (session === null) adopt(await open([], undefined, read.value), null);
      else {
        const error = await runEdit('replaceState', { state: read.value }, true, member);
        if (error) throw new Error(error);
      }
    },

    /** Called after every edit the operator makes to the payout state. */
    onEdit(listener: () => void): () => void {
      editListeners.add(listener);
      return () => {
        editListeners.delete(listener);
      };
    },

    async acceptFiles(obtain: () => Promise<PickedFile[] | null>): Promise<void> {
      if (snap.importing) return;
      set({ importing: true, importProgress: null });
      try {
        const files = await obtain();
        if (files && files.length) await importFiles(files);
      } catch (e) {
        set({ importError: openFailureText(e) });
      } finally {
        set({ importing: false, importProgress: null });
      }
    },

    async openFile(): Promise<void> {
      await ctx.acceptFiles(async () => (await deps.platform()).openFiles());
    },

    async forgetFile(): Promise<void> {
      adopt(await open([], undefined, snap.state), null);
    },

    async edit<K extends EditOp>(op: K, args: EditArgs[K]): Promise<string | null> {
      const error = await runEdit(op, args);
      if (error === null && session !== null) for (const l of [...editListeners]) l();
      return error;
    },

    async choose(choices: SessionChoices): Promise<string | null> {
      if (session === null) return null;
      const merged = { ...snap.choices, ...choices };
      const reply = await client.call<{ computed: Computed; view: SessionView; computeError?: string | null }>(
        'session.choose',
        { session, choices: merged, unassignedPage: UNASSIGNED_PAGE },
      );
      if (!reply.ok) return reply.error;
      set({ choices: merged, computed: reply.value.computed, computeError: reply.value.computeError ?? null, view: reply.value.view });
      return null;
    },

    async unassignedPage(offset: number, limit: number): Promise<UnassignedEntry[] | string> {
      if (session === null) return '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
      const reply = await client.call<{ total: number; entries: UnassignedEntry[] }>('session.unassigned', { session, offset, limit });
      return reply.ok ? reply.value.entries : reply.error;
    },

    async streamerSheet(name: string): Promise<StreamerSheetModel | string> {
      if (session === null) return '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
      const reply = await client.call<StreamerSheetModel>('sheets.streamer', { session, name });
      return reply.ok ? reply.value : reply.error;
    },

    async overview(request: OverviewRequest): Promise<OverviewModel | null> {
      if (session === null) return null;
      const reply = await client.call<OverviewModel>('session.overview', { session, today: deps.today(), ...request });
      return reply.ok ? reply.value : null;
    },

    runCoreEdit({ op, ...args }: { op: string; [key: string]: unknown }): Promise<string | null> {
      return ctx.edit(op as EditOp, { ...args, today: deps.today() } as never);
    },

    async transfers(options: { signIn?: boolean } = {}): Promise<TransferListModel | null> {
      if (session === null) return null;
      const reply = await client.call<TransferListModel>('session.transfers', { session, today: deps.today(), desktop: deps.placeWord() === '이 PC', signIn: options.signIn ?? false });
      return reply.ok ? reply.value : null;
    },

    async transferSheet({ kind, name }: { kind: string; name: string }): Promise<TransferSheetModel | string> {
      if (session === null) return '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
      const reply = await client.call<TransferSheetModel>('sheets.transfer', { session, kind, name });
      return reply.ok ? reply.value : reply.error;
    },

    async accountPaste(text: string): Promise<AccountPasteModel | string> {
      if (session === null) return '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
      const reply = await client.call<AccountPasteModel>('sheets.accountPaste', { session, text });
      return reply.ok ? reply.value : reply.error;
    },

    async saveCalendar(): Promise<'saved' | 'cancelled' | { error: string }> {
      if (session === null) return { error: '불러온 파일이 없어요. 파일을 다시 올려 주세요.' };
      try {
        const reply = await client.call<{ name: string }>('session.calendar', { session, today: deps.today(), now: calendarStamp(new Date()) });
        if (!reply.ok) return { error: reply.error };
        const saved = await (await deps.platform()).saveFile(reply.value.name, reply.bytes ?? new Uint8Array(), FILE_KINDS.calendar);
        return saved ? 'saved' : 'cancelled';
      } catch (e) {
        return { error: errorText(e) };
      }
    },

    async saveRetransfer(): Promise<void> {
      if (session === null) return;
      try {
        const reply = await client.call<{ name: string; recipients: string[] }>('outputs.retransfer', { settleSession: session, today: deps.today() });
        if (!reply.ok) throw new Error(reply.error);
        if (!reply.bytes) throw new Error('파일이 비어 있어요');
        const saved = await (await deps.platform()).saveFile(reply.value.name, reply.bytes, FILE_KINDS.excel);
        set({ message: saved ? `돌아온 ${reply.value.recipients.length}곳만 담은 재이체 파일을 저장했어요` : '저장을 취소했어요' });
      } catch (e) {
        set({ message: `재이체 파일을 저장하지 못했어요. 원래 오류: ${errorText(e)}` });
      }
    },

    saveBjPage(name: string): Promise<void> {
      return saveSingle(`bj:${name}`, 'outputs.bjPage', { name }, 'BJ용 정산서를 저장했어요. 엔터피 · 회사 몫 · 다른 BJ 는 들어 있지 않아요');
    },

    async shareLinkPage(name: string): Promise<{ page: string; digest: string } | string> {
      if (session === null) return '정산 결과가 없어요. 후원 파일을 먼저 올려 주세요';
      const reply = await client.call<{ page: string; digest: string }>('outputs.shareLink', { settleSession: session, today: deps.today(), name, kind: 'agency' });
      return reply.ok ? reply.value : reply.error;
    },

    setShareLinks(update: (links: ShareLinkRecord[]) => ShareLinkRecord[]): Promise<string | null> {
      const current = Array.isArray(snap.state.shareLinks) ? (snap.state.shareLinks as ShareLinkRecord[]) : [];
      return ctx.edit('setShareLinks', { links: update(current) });
    },

    saveSharePage({ kind, name }: { kind: string; name: string }): Promise<void> {
      return saveSingle(`${kind}\u0000${name}`, 'outputs.sharePage', { name, kind }, '확인용 페이지를 저장했어요. 메신저로 보내면 받는 분이 휴대폰에서 바로 열어요');
    },

    print(target: PrintTarget): void {
      if (session === null || !snap.view?.payout) return;
      set({ printTarget: target, message: null });
    },

    async printPages(target: PrintTarget, { staff }: { staff: boolean }): Promise<PrintModel | string> {
      if (session === null) return '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
      const settings = docSettings.read();
      const reply = await client.call<Omit<PrintModel, 'signature'>>('outputs.printPages', {
        settleSession: session,
        today: deps.today(),
        watermark: settings.watermark,
        staff,
        ...printArgs(target),
      });
      return reply.ok ? { ...reply.value, signature: usedSignature(settings) } : reply.error;
    },

    printDone(): void {
      set({ printTarget: null });
    },

    printFailed(error: unknown): void {
      set({ printTarget: null, message: `인쇄 창을 열지 못했어요. 엑셀 받기로 받은 파일을 열어 인쇄해 주세요. 원래 오류: ${errorText(error)}` });
    },

    async generate({ hideProfit }: { hideProfit: boolean }): Promise<void> {
      if (snap.busy || session === null || !snap.file || !snap.computed) return;
      const blocker = snap.view?.fileBlocker;
      if (blocker) {
        set({ message: `받을 파일을 만들지 않았어요. ${blocker}` });
        return;
      }
      set({ busy: true, message: null, exportWarnings: [], exportProgress: { k: 0, n: 0 } });
      let last = 0;
      try {
        // The document settings go into every workbook: the watermark by its id, the signature as PNG bytes.
        const settings = docSettings.read();
        const signature = signatureBytes(usedSignature(settings));
        const reply = await client.call<{ fileName: string; files: number; warnings?: string[] }>(
          'session.export',
          {
            session,
            scope: 'all',
            hideProfit,
            today: deps.today(),
            watermark: settings.watermark,
            ...(signature ? { signature: { offset: 0, length: signature.length } } : {}),
          },
          signature ?? undefined,
          (k, n) => {
            const now = performance.now();
            if (now - last < PROGRESS_EVERY_MS && k < n) return;
            last = now;
            set({ exportProgress: { k, n } });
          },
        );
        if (!reply.ok) throw new Error(reply.error);
        if (!reply.bytes) throw new Error('ZIP이 비어 있어요');
        const saved = await (await deps.platform()).saveZip(reply.value.fileName, reply.bytes);
        set({ message: saved ? `${reply.value.files}개 파일을 저장했어요` : '저장을 취소했어요', exportWarnings: saved ? (reply.value.warnings ?? []) : [] });
      } catch (e) {
        set({ message: `저장하지 못했어요. 원래 오류: ${errorText(e)}` });
      } finally {
        set({ busy: false, exportProgress: null });
      }
    },
  };
  return ctx;
}

export type VisitSettleContext = ReturnType<typeof createSettleContext>;
