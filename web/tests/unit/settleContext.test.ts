import { describe, expect, it } from 'vitest';
import type { CoreClient } from '../../src/core/coreClient';
import type { CoreReply } from '../../src/core/core';
import { createMemberStore } from '../../src/cloud/memberStore';
import { createSettleContext, PAYOUT_KEY } from '../../src/settle/settleContext';
import type { PlatformBridge } from '../../src/platform/types';

// A stand-in core: answers by command, remembers what it was asked.
function fakeClient(answers: Record<string, (args: any) => CoreReply<unknown>>) {
  const calls: { command: string; args: any }[] = [];
  const client: CoreClient = {
    ready: Promise.resolve(),
    async call<T>(command: string, args: any = {}, _input?: Uint8Array, onProgress?: (k: number, n: number) => void) {
      calls.push({ command, args });
      if (command === 'session.export') onProgress?.(1, 2);
      const answer = answers[command];
      return (answer ? answer(args) : { ok: true, value: {} }) as CoreReply<T>;
    },
  };
  return { client, calls };
}

const state = (platform = '') => ({ enabled: true, config: { platform }, rules: {}, answered: [], aliases: {} });
const view = (blocker: string | null = null) => ({ steps: [], fileBlocker: blocker, fileProblem: null, carryOver: null, unitKrw: 1, manualRanks: {}, payout: null, rounds: null, withholding: null, baselineDelta: null });

function memoryStorage(failWrites = false): Storage {
  const data = new Map<string, string>();
  return {
    get length() {
      return data.size;
    },
    key: (i: number) => [...data.keys()][i] ?? null,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => {
      if (failWrites && !k.startsWith('sb-')) throw new Error('QuotaExceededError');
      data.set(k, v);
    },
    removeItem: (k: string) => void data.delete(k),
    clear: () => data.clear(),
  };
}

function signedIn(storage: Storage, id = 'member-1') {
  storage.setItem('sb-proj-auth-token', JSON.stringify({ user: { id } }));
  return storage;
}

function setup(opts: { storage?: Storage; answers?: Record<string, (args: any) => CoreReply<unknown>>; saved?: boolean } = {}) {
  const storage = opts.storage ?? memoryStorage();
  const saves: string[] = [];
  const bridge = {
    openFiles: async () => [{ name: 'a.csv', text: 'x' }],
    saveZip: async (name: string) => {
      saves.push(name);
      return opts.saved ?? true;
    },
    saveFile: async (name: string, _bytes: Uint8Array, kind: { mime: string }) => {
      saves.push(`${name} (${kind.mime})`);
      return opts.saved ?? true;
    },
  } as unknown as PlatformBridge;
  let session = 0;
  const { client, calls } = fakeClient({
    'engine.state': (a) => ({ ok: true, value: a.text ? JSON.parse(a.text) : state() }),
    'session.open': (a) => ({
      ok: true,
      value: {
        session: ++session,
        imported: a.files.length ? { name: a.files[0].name, files: [], rounds: [] } : null,
        computed: a.files.length ? { rowCount: 1 } : null,
        state: a.state,
        autoPlatform: null,
        view: view(),
      },
    }),
    ...opts.answers,
  });
  const members = createMemberStore(storage);
  const ctx = createSettleContext({
    client,
    members,
    platform: async () => bridge,
    today: () => '2026-12-15',
    placeWord: () => '이 브라우저',
  });
  return { ctx, calls, storage, saves, members };
}

describe('settle context import step', () => {
  it('nothing chosen is neither an error nor a load', async () => {
    const { ctx, calls } = setup();
    await ctx.acceptFiles(async () => null);
    await ctx.acceptFiles(async () => []);
    expect(ctx.snapshot).toMatchObject({ file: null, importError: null, importing: false });
    expect(calls.map((c) => c.command)).toEqual([]);
  });

  it('a failure to obtain the files, or the core refusing them, becomes the open-failure text', async () => {
    const { ctx } = setup({ answers: { 'session.open': () => ({ ok: false, error: 'b.xlsx: 엑셀 내용을 읽지 못했어요' }) } });
    await ctx.acceptFiles(async () => {
      throw new Error('읽기 거부');
    });
    expect(ctx.snapshot.importError).toBe('파일을 열지 못했어요. 원래 오류: 읽기 거부');
    await ctx.acceptFiles(async () => [{ name: 'b.xlsx', bytes: new Uint8Array([1]) }]);
    expect(ctx.snapshot.importError).toBe('파일을 열지 못했어요. 원래 오류: b.xlsx: 엑셀 내용을 읽지 못했어요');
    expect(ctx.snapshot.importing).toBe(false);
  });

  it('runs one import at a time', async () => {
    const { ctx } = setup();
    let release!: () => void;
    const first = ctx.acceptFiles(() => new Promise((r) => (release = () => r(null))));
    let secondAsked = false;
    await ctx.acceptFiles(async () => {
      secondAsked = true;
      return null;
    });
    expect(secondAsked).toBe(false);
    expect(ctx.snapshot.importing).toBe(true);
    release();
    await first;
    expect(ctx.snapshot.importing).toBe(false);
  });

  it('sends text and workbook files as byte slices of one input, and closes the session it replaces', async () => {
    const { ctx, calls } = setup();
    await ctx.start();
    await ctx.acceptFiles(async () => [
      { name: '가.csv', text: '가' },
      { name: 'b.xlsx', bytes: new Uint8Array([1, 2]) },
    ]);
    const open = calls.filter((c) => c.command === 'session.open')[1];
    expect(open.args.files).toEqual([
      { name: '가.csv', bytes: { offset: 0, length: 3 } },
      { name: 'b.xlsx', bytes: { offset: 3, length: 2 } },
    ]);
    expect(calls.some((c) => c.command === 'session.close' && c.args.session === 1)).toBe(true);
    expect(ctx.snapshot.file).toEqual({ name: '가.csv' });
  });
});

describe('payout state storage', () => {
  it('a signed-in member gets the stored state back and every edit written under the scoped key', async () => {
    const storage = signedIn(memoryStorage());
    storage.setItem(`${PAYOUT_KEY}@member-1`, JSON.stringify(state('soop')));
    const { ctx, calls } = setup({
      storage,
      answers: { 'session.edit': () => ({ ok: true, value: { state: state('chzzk'), view: view() } }) },
    });
    await ctx.start();
    expect(ctx.snapshot.state.config.platform).toBe('soop');
    expect(calls.find((c) => c.command === 'session.open')!.args.state.config.platform).toBe('soop');
    expect(await ctx.edit('choosePlatform', { platform: 'chzzk' })).toBeNull();
    expect(JSON.parse(storage.getItem(`${PAYOUT_KEY}@member-1`)!).config.platform).toBe('chzzk');
    expect(ctx.snapshot.persist).toBe(true);
  });

  it('without a member nothing is written; a failed write is reported, not thrown', async () => {
    const anonymous = memoryStorage();
    const { ctx } = setup({ storage: anonymous, answers: { 'session.edit': () => ({ ok: true, value: { state: state('panda'), view: view() } }) } });
    await ctx.start();
    await ctx.edit('choosePlatform', { platform: 'panda' });
    expect(anonymous.length).toBe(0);
    expect(ctx.snapshot.persist).toBe(false);

    const full = signedIn(memoryStorage(true));
    const { ctx: ctx2 } = setup({ storage: full, answers: { 'session.edit': () => ({ ok: true, value: { state: state('panda'), view: view() } }) } });
    await ctx2.start();
    await ctx2.edit('choosePlatform', { platform: 'panda' });
    expect(ctx2.snapshot.storageError).toBe('이 브라우저에 저장하지 못했어요. 창을 닫으면 바꾼 내용이 사라질 수 있어요. 원래 오류: QuotaExceededError');
  });

  it('a refused edit returns its text and keeps the state', async () => {
    const { ctx } = setup({ answers: { 'session.edit': () => ({ ok: false, error: '같은 이름의 엔터가 있어요' }) } });
    await ctx.start();
    const before = ctx.snapshot.state;
    expect(await ctx.edit('renameAgency', { index: 0, name: 'A' })).toBe('같은 이름의 엔터가 있어요');
    expect(ctx.snapshot.state).toBe(before);
  });
});

describe('export', () => {
  const exported = { 'session.export': () => ({ ok: true as const, value: { fileName: '정산_a.zip', files: 7 }, bytes: new Uint8Array([1]) }) };

  it.each([
    [true, '7개 파일을 저장했어요', ['정산_a.zip']],
    [false, '저장을 취소했어요', ['정산_a.zip']],
  ])('saved=%s reads "%s"', async (saved, message, saves) => {
    const t = setup({ answers: exported, saved });
    await t.ctx.start();
    await t.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    await t.ctx.generate({ hideProfit: false });
    expect(t.ctx.snapshot).toMatchObject({ message, busy: false, exportProgress: null });
    expect(t.saves).toEqual(saves);
    expect(t.calls.find((c) => c.command === 'session.export')!.args).toMatchObject({ scope: 'all', hideProfit: false, today: '2026-12-15' });
  });

  it('a file blocker stops before anything is made; a core failure is reported', async () => {
    const blocked = setup({
      answers: {
        ...exported,
        'session.open': (a) => ({ ok: true, value: { session: 1, imported: { name: 'a.csv', files: [], rounds: [] }, computed: { rowCount: 0 }, state: a.state, autoPlatform: null, view: view('제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요') } }),
      },
    });
    await blocked.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    await blocked.ctx.generate({ hideProfit: false });
    expect(blocked.ctx.snapshot.message).toBe('받을 파일을 만들지 않았어요. 제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요');
    expect(blocked.calls.some((c) => c.command === 'session.export')).toBe(false);

    const failing = setup({ answers: { 'session.export': () => ({ ok: false, error: '메모리가 모자라요' }) } });
    await failing.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    await failing.ctx.generate({ hideProfit: false });
    expect(failing.ctx.snapshot.message).toBe('저장하지 못했어요. 원래 오류: 메모리가 모자라요');
  });
});

describe('single-file saves', () => {
  const page = (name: string) => ({ ok: true as const, value: { name, mime: 'text/html;charset=utf-8' }, bytes: new Uint8Array([60]) });
  const answers = { 'outputs.bjPage': (a: any) => page(`${a.name}_BJ정산서.html`), 'outputs.sharePage': (a: any) => page(`${a.name}_정산서.html`) };

  it.each([
    ['a streamer page', true, (t: ReturnType<typeof setup>) => t.ctx.saveBjPage('가람'), { key: 'bj:가람', tone: 'ok', text: 'BJ용 정산서를 저장했어요. 엔터피 · 회사 몫 · 다른 BJ 는 들어 있지 않아요' }, '가람_BJ정산서.html (text/html)'],
    ['an agency page', true, (t: ReturnType<typeof setup>) => t.ctx.saveSharePage({ kind: 'agency', name: '달엔터' }), { key: 'agency\u0000달엔터', tone: 'ok', text: '확인용 페이지를 저장했어요. 메신저로 보내면 받는 분이 휴대폰에서 바로 열어요' }, '달엔터_정산서.html (text/html)'],
    ['a cancelled dialog', false, (t: ReturnType<typeof setup>) => t.ctx.saveBjPage('가람'), { key: 'bj:가람', tone: 'muted', text: '저장을 취소했어요' }, '가람_BJ정산서.html (text/html)'],
  ])('%s: saved through the bridge from the session, with its status', async (_what, saved, run, status, file) => {
    const t = setup({ answers, saved });
    await t.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    await run(t);
    expect(t.ctx.snapshot.share).toEqual(status);
    expect(t.saves).toEqual([file]);
    const call = t.calls.find((c) => c.command.startsWith('outputs.'))!;
    expect(call.args).toMatchObject({ settleSession: 1, today: '2026-12-15' });
  });

  it('a failure says why; nothing is asked without a loaded file', async () => {
    const t = setup({ answers: { 'outputs.bjPage': () => ({ ok: false, error: '이 이름의 BJ가 없어요' }) } });
    await t.ctx.saveBjPage('가람');
    expect(t.calls.some((c) => c.command === 'outputs.bjPage')).toBe(false);
    await t.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    await t.ctx.saveBjPage('가람');
    expect(t.ctx.snapshot.share).toEqual({ key: 'bj:가람', tone: 'bad', text: '저장하지 못했어요. 원래 오류: 이 이름의 BJ가 없어요' });
    expect(t.saves).toEqual([]);
  });
});

describe('printing', () => {
  it('asks the session for the pages of a target; a failure to open the dialog is the message, and the target is cleared', async () => {
    const payoutView = { ...view(), payout: { rows: [], recipients: [], checks: [], summary: {} } };
    const t = setup({
      answers: {
        'session.open': (a) => ({ ok: true, value: { session: 1, imported: a.files.length ? { name: 'a.csv', files: [], rounds: [] } : null, computed: { rowCount: 1 }, state: a.state, autoPlatform: null, view: payoutView } }),
        'outputs.printPages': () => ({ ok: true, value: { pages: [], watermark: '' } }),
      },
    });
    t.ctx.print({ kind: 'all' });
    expect(t.ctx.snapshot.printTarget).toBeNull();
    await t.ctx.acceptFiles(async () => [{ name: 'a.csv', text: 'x' }]);
    t.ctx.print({ kind: 'agency', name: '달엔터' });
    expect(t.ctx.snapshot.printTarget).toEqual({ kind: 'agency', name: '달엔터' });
    await t.ctx.printPages({ kind: 'agency', name: '달엔터' }, { staff: false });
    await t.ctx.printPages({ kind: 'all' }, { staff: true });
    const [call, staffCall] = t.calls.filter((c) => c.command === 'outputs.printPages');
    // No document settings stored: no watermark.
    expect(call.args).toEqual({ settleSession: 1, today: '2026-12-15', watermark: 'none', staff: false, target: 'agency', name: '달엔터' });
    expect(staffCall.args).toMatchObject({ staff: true, target: 'all' });
    t.ctx.printFailed(new Error('print blocked'));
    expect(t.ctx.snapshot.printTarget).toBeNull();
    expect(t.ctx.snapshot.message).toBe('인쇄 창을 열지 못했어요. 엑셀 받기로 받은 파일을 열어 인쇄해 주세요. 원래 오류: print blocked');
    t.ctx.print({ kind: 'statements' });
    t.ctx.printDone();
    expect(t.ctx.snapshot.printTarget).toBeNull();
  });
});

describe('member detection', () => {
  it.each([
    ['user.id', { user: { id: 'u1' } }, 'u1'],
    ['currentSession.user.id', { currentSession: { user: { id: 'u2' } } }, 'u2'],
    ['empty id', { user: { id: '' } }, null],
    ['not JSON', 'not json', null],
  ])('%s', (_name, value, expected) => {
    const storage = memoryStorage();
    storage.setItem('sb-x-auth-token', typeof value === 'string' ? value : JSON.stringify(value));
    storage.setItem('other', JSON.stringify({ user: { id: 'nope' } }));
    expect(createMemberStore(storage).currentMember()).toBe(expected);
  });
});

describe('member switch', () => {
  const replaced = { 'session.edit': (a: any) => ({ ok: true as const, value: { state: a.edit.state, view: view() } }) };

  it('keep: the window\'s work is saved under the first member', async () => {
    const { ctx, storage, members } = setup({ answers: replaced });
    await ctx.start();
    await ctx.edit('replaceState', { state: state('panda') as any });
    expect(storage.length).toBe(0);
    await ctx.memberSwitched(members.switchMember('m1'));
    expect(JSON.parse(storage.getItem(`${PAYOUT_KEY}@m1`)!).config.platform).toBe('panda');
  });

  it('load: the member\'s own state replaces the window\'s, and the file stays', async () => {
    const storage = memoryStorage();
    storage.setItem(`${PAYOUT_KEY}@m1`, JSON.stringify(state('soop')));
    const { ctx, members } = setup({ storage, answers: replaced });
    await ctx.start();
    await ctx.openFile();
    await ctx.memberSwitched(members.switchMember('m1'));
    expect(ctx.snapshot.state.config.platform).toBe('soop');
    expect(ctx.snapshot.file).not.toBeNull();
  });

  it('only keep writes: starting, load and reset leave storage to what another window may be writing', async () => {
    const storage = signedIn(memoryStorage(), 'm1');
    storage.setItem(`${PAYOUT_KEY}@m1`, JSON.stringify(state('soop')));
    storage.setItem(`${PAYOUT_KEY}@m2`, JSON.stringify(state('chzzk')));
    const writes: string[] = [];
    const setItem = storage.setItem;
    storage.setItem = (k, v) => (writes.push(k), setItem(k, v));
    const { ctx, members } = setup({ storage, answers: replaced });
    await ctx.start();
    await ctx.memberSwitched(members.switchMember('m2'));
    expect(ctx.snapshot.state.config.platform).toBe('chzzk');
    await ctx.memberSwitched(members.switchMember('m3'));
    expect(ctx.snapshot.state.config.platform).toBe('');
    // Another window wrote m3's state: reading it again takes it, and writes nothing back.
    storage.setItem(`${PAYOUT_KEY}@m3`, JSON.stringify(state('panda')));
    writes.length = 0;
    await ctx.memberSwitched('load');
    expect(ctx.snapshot.state.config.platform).toBe('panda');
    expect(writes).toEqual([]);
  });

  it('an edit the core answers after the member changed is neither shown nor stored under the new member', async () => {
    const storage = signedIn(memoryStorage(), 'm1');
    let members: ReturnType<typeof createMemberStore> | null = null;
    const { ctx, members: m } = setup({
      storage,
      answers: {
        'session.edit': (a: any) => {
          members?.switchMember('m2', false);
          return { ok: true as const, value: { state: a.edit.state, view: view() } };
        },
      },
    });
    members = m;
    await ctx.start();
    expect(await ctx.edit('replaceState', { state: state('panda') as any })).toBeNull();
    expect(storage.getItem(`${PAYOUT_KEY}@m2`)).toBeNull();
    expect(storage.getItem(`${PAYOUT_KEY}@m1`)).toBeNull();
    expect(ctx.snapshot.state.config.platform).toBe('');
  });

  it('reset on sign-out: defaults, no file, nothing written; the member\'s keys stay for next time', async () => {
    const storage = signedIn(memoryStorage(), 'm1');
    storage.setItem(`${PAYOUT_KEY}@m1`, JSON.stringify(state('soop')));
    const { ctx, members } = setup({ storage, answers: replaced });
    await ctx.start();
    await ctx.openFile();
    await ctx.memberSwitched(members.switchMember(null));
    expect(ctx.snapshot).toMatchObject({ file: null, persist: false });
    expect(ctx.snapshot.state.config.platform).toBe('');
    await ctx.edit('replaceState', { state: state('panda') as any });
    expect(JSON.parse(storage.getItem(`${PAYOUT_KEY}@m1`)!).config.platform).toBe('soop');
  });
});
