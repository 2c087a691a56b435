import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { VaultContext } from '../../src/cloud/cloudContext';
import { ShareLinksContext, type ShareLinks } from '../../src/cloud/shareLinks';
import type { VaultController, VaultState } from '../../src/cloud/vaultController';
import type { OverviewModel, OverviewRequest } from '../../src/settle/overview/overviewModel';
import { useResultsParts } from '../../src/settle/overview/ResultsParts';
import type { SettleContext, ShareLinkRecord } from '../../src/settle/sessionTypes';
import { snapshot, stateWith } from './editorFixture';

// The checks list's agency link entries as the core words them.
const model = {
  checks: {
    heading: '확인이 필요해요',
    count: '2건',
    entries: [
      { key: 'links-stale', tone: 'warn', type: '확인 링크', name: '달엔터, 별', text: '· 정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요', acts: [{ label: '최신으로 바꾸기', kind: 'refreshLinks', target: '달엔터\n별' }] },
      { key: 'links-ending', tone: '', type: '확인 링크', name: '별', text: '· 1개가 6일 안에 끝나요. 계속 보게 하려면 새 링크를 만들어 보내 주세요', acts: [{ label: '링크 보기', kind: 'links', target: '별' }] },
    ],
  },
} as unknown as OverviewModel;

function fakeVault(kind: 'locked' | 'ready', extra: Partial<VaultState> = {}, teamWrites = vi.fn(async (_since: string) => null as unknown)) {
  const listeners: ((s: VaultState) => void)[] = [];
  let state = { phase: kind === 'ready' ? { kind, email: 'a@b.kr', status: { kind: 'saved', at: 'x' } } : { kind }, recoveryKey: null, notice: null, backup: null, team: null, ...extra } as unknown as VaultState;
  const vault = {
    teams: { teamWrites },
    get state() {
      return state;
    },
    subscribe: (l: (s: VaultState) => void) => {
      listeners.push(l);
      return () => listeners.splice(listeners.indexOf(l), 1);
    },
  } as unknown as VaultController;
  const open = () => {
    state = { ...state, phase: { kind: 'ready', email: 'a@b.kr', status: { kind: 'saved' } } } as unknown as VaultState;
    for (const l of [...listeners]) l(state);
  };
  return { vault, open };
}

let root: HTMLElement;
afterEach(() => {
  render(null, root);
  root.remove();
});

const link = (id: string, agency: string, digest: string): ShareLinkRecord => ({
  id,
  agency,
  linkKey: 'bGluaw',
  contentKey: 'a2V5',
  digest,
  createdAt: '2026-12-01T00:00:00.000Z',
  updatedAt: '2026-12-01T00:00:00.000Z',
  expiresAt: new Date(Date.now() + 20 * 86_400_000).toISOString(),
});

async function mount(vault: VaultController, options: { links?: ShareLinks; records?: ShareLinkRecord[]; model?: OverviewModel } = {}) {
  root = document.createElement('div');
  document.body.append(root);
  const overview = vi.fn(async (_: OverviewRequest) => options.model ?? model);
  // Each agency's page now reads "new-{agency}".
  const shareLinkPage = vi.fn(async (agency: string) => ({ page: `<p>${agency}</p>`, digest: `new-${agency}` }));
  let stored = options.records ?? [];
  const setShareLinks = vi.fn(async (update: (all: ShareLinkRecord[]) => ShareLinkRecord[]) => {
    stored = update(stored);
    return null;
  });
  const ctx = { overview, shareLinkPage, setShareLinks } as unknown as SettleContext;
  const openLinks = vi.fn();
  const openStep = vi.fn();
  const snap = snapshot({ ...stateWith(), shareLinks: stored } as never);
  function Probe() {
    return <>{useResultsParts({ ctx, snap, openStep, openLinks }).top}</>;
  }
  await act(() =>
    render(
      <VaultContext.Provider value={vault}>
        <ShareLinksContext.Provider value={options.links ?? null}>
          <Probe />
        </ShareLinksContext.Provider>
      </VaultContext.Provider>,
      root,
    ),
  );
  return { overview, openLinks, openStep, stored: () => stored };
}

// Lets every pending answer land and its renders run.
const settle = () => act(() => new Promise<void>((r) => setTimeout(r, 0)));

const button = (text: string) => [...root.querySelectorAll('button')].filter((b) => b.textContent === text);

describe('agency link checks', () => {
  it('the ending links open their agency link sheet', async () => {
    const { openLinks, openStep } = await mount(fakeVault('ready').vault);
    await act(() => button('링크 보기')[0].click());
    expect(openLinks).toHaveBeenLastCalledWith('별');
    expect(openStep).not.toHaveBeenCalled();
  });

  it('"최신으로 바꾸기" re-seals every stale link of the named agencies in place, and a failure becomes the refresh error', async () => {
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    const refreshShareLink = vi.fn(async (id: string, _page: string) => {
      await held;
      return id === 'b1' ? { error: '링크 내용을 바꾸지 못했어요. 끊김' } : ('saved' as const);
    });
    const records = [
      link('d1', '달엔터', 'old'),
      link('d2', '달엔터', 'new-달엔터'), // already current
      { ...link('d3', '달엔터', 'old'), contentKey: undefined }, // cannot be re-sealed
      link('b1', '별', 'old'),
      link('x1', '해엔터', 'old'), // not named by the entry
    ];
    const { overview, openLinks, stored } = await mount(fakeVault('ready').vault, { links: { refreshShareLink } as unknown as ShareLinks, records });
    await act(() => button('최신으로 바꾸기')[0].click());
    // While it runs the core is asked for the waiting button.
    expect(overview.mock.calls.at(-1)![0].linksRefreshing).toBe(true);
    release();
    await settle();
    expect(refreshShareLink.mock.calls.map((c) => [c[0], c[1]])).toEqual([
      ['d1', '<p>달엔터</p>'],
      ['b1', '<p>별</p>'],
    ]);
    const last = overview.mock.calls.at(-1)![0];
    expect(last.linksRefreshing).toBe(false);
    expect(last.linkRefreshError).toBe('별: 링크 내용을 바꾸지 못했어요. 끊김');
    // The re-sealed link takes its agency's page digest; the failed one keeps its own.
    expect(stored().find((r) => r.id === 'd1')!.digest).toBe('new-달엔터');
    expect(stored().find((r) => r.id === 'b1')!.digest).toBe('old');
    expect(openLinks).not.toHaveBeenCalled();
  });

  it('a waiting button does nothing when pressed', async () => {
    const refreshShareLink = vi.fn();
    const waiting = { checks: { ...model.checks, entries: [{ ...model.checks.entries[0], acts: [{ label: '바꾸는 중', kind: 'refreshLinks', target: '달엔터', disabled: true }] }] } } as unknown as OverviewModel;
    await mount(fakeVault('ready').vault, { links: { refreshShareLink } as unknown as ShareLinks, records: [link('d1', '달엔터', 'old')], model: waiting });
    const b = button('바꾸는 중')[0];
    expect(b.disabled).toBe(true);
    b.click();
    expect(refreshShareLink).not.toHaveBeenCalled();
  });

  it("a team workspace sends the write log from the core's day, with who is signed in", async () => {
    const changed = { checks: { ...model.checks, writesSince: '2026-12-20T00:00:00+09:00' } } as unknown as OverviewModel;
    const cases: { reply: unknown; log: unknown }[] = [
      { reply: [{ email: 'c@d.kr', at: '2026-12-21T01:00:00Z', rev: 3 }], log: { writes: [{ email: 'c@d.kr', at: '2026-12-21T01:00:00Z' }], error: '', me: 'a@b.kr' } },
      { reply: { error: '팀 기록을 불러오지 못했어요. 끊김' }, log: { writes: [], error: '팀 기록을 불러오지 못했어요. 끊김', me: 'a@b.kr' } },
    ];
    for (const c of cases) {
      const teamWrites = vi.fn(async () => c.reply);
      const { overview } = await mount(fakeVault('ready', { team: { id: 't1', role: 'admin' } } as never, teamWrites).vault, { model: changed });
      await settle();
      expect(teamWrites).toHaveBeenCalledWith('2026-12-20T00:00:00+09:00');
      expect(overview.mock.calls.at(-1)![0].teamWrites).toEqual(c.log);
      render(null, root);
      root.remove();
    }
    root = document.createElement('div');
  });

  it('outside a team the write log is not read', async () => {
    const teamWrites = vi.fn(async () => []);
    const changed = { checks: { ...model.checks, writesSince: '2026-12-20T00:00:00+09:00' } } as unknown as OverviewModel;
    const { overview } = await mount(fakeVault('ready', {}, teamWrites).vault, { model: changed });
    await settle();
    expect(teamWrites).not.toHaveBeenCalled();
    expect(overview.mock.calls.at(-1)![0].teamWrites).toBeUndefined();
  });

  it("asks with the page's clock and asks again once the vault opens", async () => {
    const { vault, open } = fakeVault('locked');
    const before = Date.now();
    const { overview } = await mount(vault);
    const first = overview.mock.calls.at(-1)![0];
    expect(first.vaultOpen).toBe(false);
    expect(first.nowMs).toBeGreaterThanOrEqual(before);
    await act(() => open());
    expect(overview.mock.calls.at(-1)![0].vaultOpen).toBe(true);
  });
});
