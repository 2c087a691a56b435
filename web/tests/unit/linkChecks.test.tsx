import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { VaultContext } from '../../src/cloud/cloudContext';
import type { VaultController, VaultState } from '../../src/cloud/vaultController';
import type { OverviewModel, OverviewRequest } from '../../src/settle/overview/overviewModel';
import { useResultsParts } from '../../src/settle/overview/ResultsParts';
import type { SettleContext } from '../../src/settle/sessionTypes';
import { snapshot, stateWith } from './editorFixture';

// The checks list's agency link entries as the core words them.
const model = {
  checks: {
    heading: '확인이 필요해요',
    count: '2건',
    entries: [
      { key: 'links-stale', tone: 'warn', type: '확인 링크', name: '달엔터', text: '· 정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요', acts: [{ label: '고치기', kind: 'links', target: '달엔터' }] },
      { key: 'links-ending', tone: '', type: '확인 링크', name: '별', text: '· 1개가 6일 안에 끝나요. 계속 보게 하려면 새 링크를 만들어 보내 주세요', acts: [{ label: '링크 보기', kind: 'links', target: '별' }] },
    ],
  },
} as unknown as OverviewModel;

function fakeVault(kind: 'locked' | 'ready') {
  const listeners: ((s: VaultState) => void)[] = [];
  let state = { phase: { kind }, recoveryKey: null, notice: null, backup: null } as unknown as VaultState;
  const vault = {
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

async function mount(vault: VaultController) {
  root = document.createElement('div');
  document.body.append(root);
  const overview = vi.fn(async (_: OverviewRequest) => model);
  const ctx = { overview } as unknown as SettleContext;
  const openLinks = vi.fn();
  const openStep = vi.fn();
  const snap = snapshot(stateWith());
  function Probe() {
    return <>{useResultsParts({ ctx, snap, openStep, openLinks }).top}</>;
  }
  await act(() =>
    render(
      <VaultContext.Provider value={vault}>
        <Probe />
      </VaultContext.Provider>,
      root,
    ),
  );
  return { overview, openLinks, openStep };
}

const button = (text: string) => [...root.querySelectorAll('button')].filter((b) => b.textContent === text);

describe('agency link checks', () => {
  it('each link entry opens its agency link sheet and nothing else', async () => {
    const { openLinks, openStep } = await mount(fakeVault('ready').vault);
    await act(() => button('고치기')[0].click());
    expect(openLinks).toHaveBeenLastCalledWith('달엔터');
    await act(() => button('링크 보기')[0].click());
    expect(openLinks).toHaveBeenLastCalledWith('별');
    expect(openStep).not.toHaveBeenCalled();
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
