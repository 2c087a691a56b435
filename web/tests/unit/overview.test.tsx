import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { BjSection } from '../../src/settle/overview/BjSection';
import { ChecksCard } from '../../src/settle/overview/ChecksCard';
import { ChoiceChips } from '../../src/settle/overview/ChoiceChips';
import type { BjRow, BjSection as Section, ChipGroup, OverviewModel } from '../../src/settle/overview/overviewModel';
import { readViewUnit, VIEW_KEY } from '../../src/settle/overview/viewUnitStore';
import { loadTestCore } from './coreSetup';

// The counting frames are written by the core's won format.
beforeAll(() => loadTestCore());

let root: HTMLElement;
afterEach(() => {
  render(null, root);
  root.remove();
  localStorage.clear();
});

async function mount(node: preact.ComponentChild) {
  root = document.createElement('div');
  document.body.append(root);
  await act(() => render(node, root));
}

const buttons = () => [...root.querySelectorAll('button')];
const button = (text: string) => buttons().find((b) => b.textContent === text)!;

const HOSTILE = '<img src=x onerror=alert(1)>';

describe('checks list', () => {
  const checks: OverviewModel['checks'] = {
    heading: '확인이 필요해요',
    count: '2건',
    entries: [
      { key: 'a', tone: 'danger', type: '지급 음수', name: '마루', text: '공제가 …', acts: [{ label: '고치기', kind: 'sheet', target: '마루' }] },
      { key: 'b', tone: 'warn', type: '세금 확인', name: HOSTILE, text: '세금 없이 …', acts: [{ label: '고치기', kind: 'step', target: 'tax' }] },
    ],
  };

  it('sends each entry its own act and shows names as text', async () => {
    const act_ = vi.fn();
    await mount(<ChecksCard checks={checks} act={act_} />);
    const fix = buttons().filter((b) => b.textContent === '고치기');
    await act(() => fix[1].click());
    expect(act_).toHaveBeenCalledWith({ label: '고치기', kind: 'step', target: 'tax' });
    expect(root.querySelector('img')).toBeNull();
    expect(root.querySelectorAll('strong')[1].textContent).toBe(HOSTILE);
    expect(root.querySelector('#checks-title')?.getAttribute('tabindex')).toBe('-1');
  });

  it('is left out when empty', async () => {
    await mount(<ChecksCard checks={{ ...checks, entries: [] }} act={() => {}} />);
    expect(root.textContent).toBe('');
  });
});

describe('choice chips', () => {
  const rounds: ChipGroup = {
    heading: '계산할 회차',
    count: '1/2회차만 계산 중',
    all: { label: '전체', selected: false },
    chips: [
      { id: '1회차', label: '1회차', selected: true, locked: true, next: null },
      { id: '2회차', label: '2회차 · 3/2', selected: false, locked: false, next: null },
    ],
  };

  it('sends the choice a chip carries; the last chosen one does nothing', async () => {
    const choose = vi.fn();
    await mount(<ChoiceChips kind="rounds" group={rounds} choose={choose} />);
    await act(() => button('1회차').click());
    expect(choose).not.toHaveBeenCalled();
    await act(() => button('2회차 · 3/2').click());
    expect(choose).toHaveBeenLastCalledWith(null);
    await act(() => button('전체').click());
    expect(choose).toHaveBeenLastCalledWith(null);
    expect(button('1회차').getAttribute('aria-pressed')).toBe('true');
  });
});

describe('BJ section', () => {
  const row = (name: string): BjRow => ({
    name,
    rateField: { value: null, placeholder: '기본 50%' },
    agencyChoice: { value: '', options: [{ value: '', label: '개인' }, { value: '달엔터', label: '달엔터' }] },
    taxChoice: { value: '', options: [{ value: '', label: '기본 · 3.3%' }, { value: 'none', label: '세금 없음' }] },
    badges: [],
    listBadges: [{ text: '기본' }],
    negative: false,
    amount: { main: '100,000원', sub: '1,000개' },
    base: '100,000원',
    rate: '기본 50%',
    agency: '개인',
    tax: '3.3% 원천징수',
    adjust: '없음',
    net: { main: '48,350원', sub: '', company: '회사 20,000원', delta: null },
    sub: '후원하트 1,000개 · 지급률 50%',
    note: '',
    netNote: '원천징수 1,650원 뺌',
  });
  const section = (search: boolean): Section => ({
    heading: 'BJ별 지급 2명',
    narrowed: '',
    netTotalLabel: '실이체 합계',
    netTotal: '96,700원',
    netTotalKrw: 96700,
    search: search ? { placeholder: 'BJ 이름 찾기 (15명)' } : null,
    empty: '',
    columns: { amount: '후원 금액', net: '실이체액', netSub: '회사 몫' },
    rows: [row('가람'), row(HOSTILE)],
    totals: { label: '합계', amount: '', base: '', adjust: '', net: '', company: '' },
    tableFooter: 'BJ를 누르면 계산 과정과 지원금 · 공제가 보여요',
    listFooter: 'BJ를 누르면 지급률 · 세금 · 엔터를 바꿀 수 있어요',
  });

  it('opens the sheet by the row name and searches only when offered', async () => {
    const openSheet = vi.fn();
    const setQuery = vi.fn();
    await mount(<BjSection section={section(false)} setRule={() => {}} query="" setQuery={setQuery} openSheet={openSheet} />);
    expect(root.querySelector('input[type=search]')).toBeNull();
    await act(() => button(HOSTILE).click());
    expect(openSheet).toHaveBeenCalledWith(HOSTILE);
    expect(root.querySelector('img')).toBeNull();
    render(null, root);
    await act(() => render(<BjSection section={section(true)} setRule={() => {}} query="" setQuery={setQuery} openSheet={openSheet} />, root));
    const search = root.querySelector('input[type=search]') as HTMLInputElement;
    expect(search.placeholder).toBe('BJ 이름 찾기 (15명)');
    search.value = '가';
    await act(() => void search.dispatchEvent(new Event('input', { bubbles: true })));
    expect(setQuery).toHaveBeenCalledWith('가');
  });
});

describe('BJ table', () => {
  it('edits the own rate, the agency and the tax of a row through its rule', async () => {
    vi.stubGlobal('matchMedia', (query: string) => ({ matches: true, media: query, addEventListener() {}, removeEventListener() {} }));
    const setRule = vi.fn();
    const r: BjRow = {
      name: '가람',
      rateField: { value: null, placeholder: '기본 50%' },
      agencyChoice: { value: '', options: [{ value: '', label: '개인' }, { value: '달엔터', label: '달엔터' }] },
      taxChoice: { value: 'none', options: [{ value: '', label: '기본 · 3.3%' }, { value: 'none', label: '세금 없음' }] },
      badges: [],
      listBadges: [],
      negative: false,
      amount: { main: '1원', sub: '' },
      base: '1원',
      rate: '기본 50%',
      agency: '개인',
      tax: '세금 없음',
      adjust: '없음',
      net: { main: '1원', sub: '', company: '회사 0원', delta: null },
      sub: '',
      note: '',
      netNote: '',
    };
    const table: Section = {
      heading: 'BJ별 지급 1명',
      narrowed: '',
      netTotalLabel: '실이체 합계',
      netTotal: '1원',
      netTotalKrw: 1,
      search: null,
      empty: '',
      columns: { amount: '후원 금액', net: '실이체액', netSub: '회사 몫' },
      rows: [r],
      totals: { label: '합계', amount: '', base: '', adjust: '', net: '', company: '' },
      tableFooter: '표',
      listFooter: '목록',
    };
    await mount(<BjSection section={table} setRule={setRule} query="" setQuery={() => {}} openSheet={() => {}} />);
    expect(root.querySelector('table')).not.toBeNull();
    const rate = root.querySelector('[aria-label="가람 지급률 (%)"]') as HTMLInputElement;
    expect(rate.placeholder).toBe('기본 50%');
    rate.value = '60';
    await act(() => void rate.dispatchEvent(new Event('input', { bubbles: true })));
    expect(setRule).toHaveBeenLastCalledWith('가람', { ratePct: 60 });
    const agency = root.querySelector('[aria-label="가람 엔터"]') as HTMLSelectElement;
    agency.value = '달엔터';
    await act(() => void agency.dispatchEvent(new Event('change', { bubbles: true })));
    expect(setRule).toHaveBeenLastCalledWith('가람', { agency: '달엔터', agencyFeePct: null });
    const tax = root.querySelector('[aria-label="가람 세금"]') as HTMLSelectElement;
    tax.value = '';
    await act(() => void tax.dispatchEvent(new Event('change', { bubbles: true })));
    expect(setRule).toHaveBeenLastCalledWith('가람', { taxMode: null });
    vi.unstubAllGlobals();
  });
});

describe('view unit', () => {
  it('reads won for anything but unit and pct', () => {
    for (const [stored, view] of [
      [null, 'won'],
      ['unit', 'unit'],
      ['pct', 'pct'],
      ['hearts', 'won'],
    ] as const) {
      if (stored === null) localStorage.removeItem(VIEW_KEY);
      else localStorage.setItem(VIEW_KEY, stored);
      expect(readViewUnit()).toBe(view);
    }
  });
});

describe('BJ section motion and marks', () => {
  const frames: FrameRequestCallback[] = [];
  const runFrame = (at: number) => act(() => frames.splice(0).forEach((f) => f(at)));
  const reducedMotion = (reduce: boolean) =>
    vi.stubGlobal('matchMedia', (query: string) => ({
      matches: reduce && query.includes('reduce'),
      media: query,
      addEventListener() {},
      removeEventListener() {},
    }));
  afterEach(() => vi.unstubAllGlobals());

  const withTotal = (krw: number, text: string): Section => ({
    heading: 'BJ별 지급 1명',
    narrowed: '',
    netTotalLabel: '실이체 합계',
    netTotal: text,
    netTotalKrw: krw,
    search: null,
    empty: '',
    columns: { amount: '후원 금액', net: '실이체액', netSub: '회사 몫' },
    rows: [],
    totals: { label: '합계', amount: '', base: '', adjust: '', net: '', company: '' },
    tableFooter: '',
    listFooter: '',
  });
  const draw = (s: Section) => act(() => render(<BjSection section={s} setRule={() => {}} query="" setQuery={() => {}} openSheet={() => {}} />, root));
  const total = () => root.querySelector('.card-head strong')!.textContent;

  it.each([
    [false, ['100,000원', '187,500원', '200,000원']],
    [true, ['100,000원', '200,000원', '200,000원']],
  ])('a changed total counts from the old won to the new (reduced motion %s: jumps)', async (reduce, seen) => {
    reducedMotion(reduce);
    vi.stubGlobal('requestAnimationFrame', (f: FrameRequestCallback) => frames.push(f));
    vi.stubGlobal('cancelAnimationFrame', () => {});
    frames.length = 0;
    await mount(<BjSection section={withTotal(100000, '100,000원')} setRule={() => {}} query="" setQuery={() => {}} openSheet={() => {}} />);
    const shown = [total()];
    await draw(withTotal(200000, '200,000원'));
    await runFrame(1000);
    // Half way through the 360 ms: 1 − (1 − 0.5)³ = 87.5 % of the way.
    await runFrame(1180);
    shown.push(total());
    await runFrame(1360);
    shown.push(total());
    expect(shown).toEqual(seen);
  });

  it('a name just reported as changed is marked on its row until the mark ends', async () => {
    vi.useFakeTimers();
    const { reveal, REVEAL_HIGHLIGHT_MS } = await import('../../src/app/reveal');
    const s = { ...withTotal(0, '0원'), rows: [] as BjRow[] };
    s.rows = [{ ...({} as BjRow), name: '가람', badges: [], listBadges: [], negative: false, amount: { main: '', sub: '' }, net: { main: '', sub: '', company: '', delta: null }, rateField: null, agencyChoice: null, taxChoice: null, base: '', rate: '', agency: '', tax: '', adjust: '', sub: '', note: '', netNote: '' }];
    await mount(<BjSection section={s} setRule={() => {}} query="" setQuery={() => {}} openSheet={() => {}} />);
    const row = () => root.querySelector('[data-row="가람"]')!;
    expect(row().classList.contains('recent')).toBe(false);
    await act(() => void reveal('가람'));
    expect(row().classList.contains('recent')).toBe(true);
    await act(() => {
      vi.advanceTimersByTime(REVEAL_HIGHLIGHT_MS);
    });
    expect(row().classList.contains('recent')).toBe(false);
    vi.useRealTimers();
  });
});
