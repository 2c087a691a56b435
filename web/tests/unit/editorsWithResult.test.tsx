// Every step editor drawn from one real settlement (the core settles a small
// season with agencies, P2P sites, an MC and rank prizes): figures come from the
// result, and axe finds nothing serious.
import { beforeAll, describe, expect, it } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import axe from 'axe-core';
import { callValue } from '../../src/core/core';
import { format } from '../../src/core/format';
import { stepEditors } from '../../src/settle/editors';
import { unitKrwOf } from '../../src/settle/editors/editorKit';
import type { SettleSnapshot, StepId } from '../../src/settle/sessionTypes';
import { VaultContext } from '../../src/cloud/cloudContext';
import { recordingContext } from './editorFixture';
import { teamVault } from './teamVault';
import { useMountPoint } from './mountPoint';
import { settledSeasonSnapshot } from './settledSeason';

let snap: SettleSnapshot;
beforeAll(async () => {
  snap = await settledSeasonSnapshot();
});

const view = useMountPoint('main');

async function mount(id: Exclude<StepId, 'file'>, shown: SettleSnapshot = snap) {
  const Editor = stepEditors[id];
  const recorded = recordingContext();
  await view.mount(<Editor ctx={recorded.ctx} snap={shown} done={() => {}} />);
  return recorded;
}

// Lets answers already on their way arrive and the screen redraw.
const settleAll = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
const control = <T extends HTMLElement>(label: string) => view.root.querySelector(`[aria-label="${label}"]`) as T;
const buttonNamed = (text: string) => [...view.root.querySelectorAll('button')].find((b) => b.textContent === text)!;
const radio = (legend: string, value: string) =>
  [...view.root.querySelectorAll('fieldset')].find((f) => f.querySelector('legend')?.textContent === legend)!.querySelector(`input[value="${value}"]`) as HTMLInputElement;

async function enter(el: HTMLInputElement | HTMLSelectElement, value: string, event = 'input') {
  el.value = value;
  await act(() => void el.dispatchEvent(new Event(event, { bubbles: true })));
}

async function seriousFindings(): Promise<string[]> {
  const result = await axe.run(view.root, { resultTypes: ['violations'], rules: { 'color-contrast': { enabled: false } } });
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.html).join(' | ')}`);
}

async function openLink(text: string) {
  const link = [...view.root.querySelectorAll('button')].find((b) => b.textContent?.startsWith(text))!;
  await act(() => link.click());
}

const steps = Object.keys(stepEditors) as Exclude<StepId, 'file'>[];

describe('editors over a settled season', () => {
  it.each(steps)('%s has no serious or critical axe findings', async (id) => {
    await mount(id);
    expect(await seriousFindings()).toEqual([]);
  });

  it.each([
    ['fees', '규칙 자세히 고치기', '후원 출처별 수수료'],
    ['company', '엔터 · BJ 마다 코드가 다르면', '엔터 · BJ 마다 다른 코드'],
  ] as const)('the %s sheet opens as a named dialog without axe findings', async (id, link, title) => {
    await mount(id);
    await openLink(link);
    const dialog = view.root.querySelector('[role="dialog"]')!;
    expect(dialog.querySelector('h2')?.textContent).toBe(title);
    expect(document.activeElement).toBe(dialog);
    expect(await seriousFindings()).toEqual([]);
    // Tab from "완료" wraps to the sheet's first control; Escape closes.
    const done = buttonNamed('완료');
    done.focus();
    await act(() => void done.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true })));
    expect(document.activeElement).toBe(dialog.querySelector('input, button, select'));
    await act(() => void dialog.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect(view.root.querySelector('[role="dialog"]')).toBeNull();
  });

  it('unassigned donations show their won, when and who, and the owners to choose', async () => {
    const unassigned = [
      { key: 'u1', round: '1회차', time: '2025-03-01 21:10:59', nick: '별님', amount: 1234, source: '' },
      { key: 'u2', amount: 50, source: '계좌' },
    ];
    await mount('unassigned', { ...snap, computed: { ...snap.computed!, unassigned } });
    const rows = [...view.root.querySelectorAll('.unassigned-row')];
    expect(rows[0].querySelector('.unassigned-amount')?.textContent).toBe('123,400원');
    expect(rows[0].textContent).toContain('1회차 · 2025-03-01 21:10 · 후원자 별님');
    const owners = [...rows[0].querySelectorAll('option')].map((o) => o.textContent);
    expect(owners[0]).toBe('회사 몫으로 두기');
    expect(owners).toContain('하늘');
    expect(await seriousFindings()).toEqual([]);
  });

  it('a long list of unassigned donations draws a page at a time and keeps the focus on the next one', async () => {
    const unassigned = Array.from({ length: 120 }, (_, i) => ({ key: `u${i}`, amount: 10 + i, source: '' }));
    await mount('unassigned', { ...snap, computed: { ...snap.computed!, unassigned } });
    const more = () => [...view.root.querySelectorAll('button')].find((b) => b.textContent?.includes('더 보기'));
    expect(view.root.querySelectorAll('.unassigned-row')).toHaveLength(50);
    expect(more()?.textContent).toBe('50건 더 보기 (남은 70건)');
    await act(() => more()!.click());
    expect(document.activeElement).toBe(view.root.querySelectorAll('.unassigned-row select')[50]);
    expect(more()?.textContent).toBe('20건 더 보기 (남은 20건)');
    await act(() => more()!.click());
    expect(view.root.querySelectorAll('.unassigned-row')).toHaveLength(120);
    expect(more()).toBeUndefined();
    expect(document.activeElement).toBe(view.root.querySelectorAll('.unassigned-row select')[100]);
  });

  it('a season\'s later pages of unassigned donations are asked of the core, and asked again after a choice', async () => {
    const all = Array.from({ length: 120 }, (_, i) => ({ key: `u${i}`, amount: 10 + i, source: '' }));
    const asked: [number, number][] = [];
    const { ctx } = recordingContext();
    ctx.unassignedPage = async (offset, limit) => {
      asked.push([offset, limit]);
      return all.slice(offset, offset + limit);
    };
    const Editor = stepEditors.unassigned;
    const paged = (computed: object) => ({ ...snap, computed: { ...snap.computed!, ...computed } }) as SettleSnapshot;
    const first = paged({ unassigned: all.slice(0, 50), unassignedTotal: 120 });
    await view.mount(<Editor ctx={ctx} snap={first} done={() => {}} />);
    const more = () => [...view.root.querySelectorAll('button')].find((b) => b.textContent?.includes('더 보기'));
    const amounts = () => [...view.root.querySelectorAll('.unassigned-amount')].map((e) => e.textContent);
    expect(more()?.textContent).toBe('50건 더 보기 (남은 70건)');
    // A second press while the page is on its way asks nothing more.
    await act(() => {
      more()!.click();
      more()!.click();
    });
    await settleAll();
    await act(() => more()!.click());
    await settleAll();
    expect(asked).toEqual([[50, 50], [100, 20]]);
    expect(amounts()).toEqual(all.map((e) => format.unitsWon(e.amount, unitKrwOf(snap))));
    expect(more()).toBeUndefined();
    expect(document.activeElement).toBe(view.root.querySelectorAll('.unassigned-row select')[100]);
    // A choice comes back with a new interpretation: the pages already shown are read again.
    await act(() => render(<Editor ctx={ctx} snap={paged({ unassigned: all.slice(0, 50), unassignedTotal: 120 })} done={() => {}} />, view.root));
    await settleAll();
    expect(asked.at(-1)).toEqual([50, 70]);
    expect(view.root.querySelectorAll('.unassigned-row')).toHaveLength(120);
  });

  it('a page the core cannot give is said in Korean and nothing more is drawn', async () => {
    const { ctx } = recordingContext();
    ctx.unassignedPage = async () => '불러온 파일이 없어요. 파일을 다시 올려 주세요.';
    const Editor = stepEditors.unassigned;
    const all = Array.from({ length: 60 }, (_, i) => ({ key: `u${i}`, amount: 10 + i, source: '' }));
    await view.mount(<Editor ctx={ctx} snap={{ ...snap, computed: { ...snap.computed!, unassigned: all.slice(0, 50), unassignedTotal: 60 } }} done={() => {}} />);
    await act(() => [...view.root.querySelectorAll('button')].find((b) => b.textContent?.includes('더 보기'))!.click());
    await settleAll();
    expect(view.root.querySelectorAll('.unassigned-row')).toHaveLength(50);
    expect(view.root.textContent).toContain('불러온 파일이 없어요. 파일을 다시 올려 주세요.');
  });

  const settled = () => snap;
  it.each([
    ['company', 'a preset code chip', () => buttonNamed('65코드').click(), () => ['setSeasonConfig', { patch: { companyNetPct: 65 } }]],
    ['rate', 'putting own rates back', () => buttonNamed('포함된 전원에 60% 적용').click(), () => ['applyDefaultRate', { names: ['하늘'] }]],
    ['rate', 'clearing the default rate', () => enter(control('기본 지급률 (%)'), ''), () => ['setSeasonConfig', { patch: { defaultRatePct: null } }]],
    ['payday', 'a weekly cycle', () => radio('정산 주기', 'week').click(), () => ['setPayCycle', { cycle: { every: 'week', weekday: 5 } }]],
    ['tax', 'a BJ back on the default mode', () => enter(control('숲 세금 방식'), '', 'change'), () => ['setRule', { name: '숲', patch: { taxMode: null } }]],
    ['mc', 'a new MC', () => buttonNamed('MC 추가').click(), () => ['setSeasonConfig', { patch: { mcFees: [...settled().state.config.mcFees, { name: '', pct: 0, basis: 'gross' }] } }]],
    ['extras', 'no support per round', () => enter(control('출연 1회당 (헤어 · 메이크업 등) (원)'), ''), () => ['setSeasonConfig', { patch: { roundSupportKrw: null } }]],
    ['fees', 'a source rate', () => enter(control('(종류 없음) (%)'), '3.5'), () => ['setSourceFeeRate', { source: '', pct: 3.5 }]],
    ['p2p', 'the P2P rate', () => enter(control('P2P 사이트 후원 환전율 (%)'), '55'), () => ['setSeasonConfig', { patch: { p2pCodePct: 55 } }]],
  ] as const)('%s: %s sends its edit', async (id, _, action, expected) => {
    const { edit } = await mount(id);
    await act(async () => {
      await action();
    });
    expect(edit).toHaveBeenLastCalledWith(...expected());
  });

  it.each([
    ['no team', null, true],
    ['a manager', 'manager', true],
    ['staff', 'staff', false],
  ] as const)('season expenses are entered and seen by %s: %s', async (_name, role, editable) => {
    const Editor = stepEditors.extras;
    const editor = <Editor ctx={recordingContext().ctx} snap={snap} done={() => {}} />;
    await view.mount(role ? <VaultContext.Provider value={teamVault(role)}>{editor}</VaultContext.Provider> : editor);
    expect(Boolean(buttonNamed('지출 추가'))).toBe(editable);
    expect(view.root.textContent?.includes('시즌 운영 지출은 대표 · 관리자만 넣고 봐요.')).toBe(!editable);
  });

  it('a BJ paid through an agency shows the agency\'s tax mode and cannot choose', async () => {
    await mount('tax');
    const select = control<HTMLSelectElement>('하늘 세금 방식');
    expect(select.disabled).toBe(true);
    expect(select.closest('li')?.textContent).toContain('별엔터 기준 · 부가세 10%');
  });

  it('choosing no pay day clears the cycle and the date', async () => {
    const { edit } = await mount('payday');
    expect(radio('정산 주기', 'date').checked).toBe(true);
    await act(async () => radio('정산 주기', 'none').click());
    await act(() => new Promise((r) => setTimeout(r, 0)));
    expect(edit.mock.calls).toEqual([
      ['setPayCycle', { cycle: null }],
      ['setPayDate', { date: null }],
    ]);
  });

  it('clearing an agency code in the codes sheet drops the key', async () => {
    const { edit } = await mount('company');
    await openLink('엔터 · BJ 마다 코드가 다르면');
    await enter(control('달엔터 (%)'), '');
    const agencies = (edit.mock.lastCall![1] as { patch: { agencies: Record<string, unknown>[] } }).patch.agencies;
    expect(agencies[1].name).toBe('달엔터');
    expect('codePct' in agencies[1]).toBe(false);
  });

  it('fills an empty season name from the first file once', async () => {
    const empty = { ...snap, state: { ...snap.state, config: { ...snap.state.config, season: '' } } };
    const named = { ...empty, imported: { name: 'x', rounds: [], files: [{ name: '2025_봄시즌_1회차.csv', kind: 'csv', rows: 1 }] } } as SettleSnapshot;
    const derived = callValue<{ seasonName: string }>('import.rounds', { name: '2025_봄시즌_1회차.csv' }).seasonName;
    expect(derived).not.toBe('');
    const { edit } = await mount('season', named);
    expect(edit).toHaveBeenCalledWith('setSeasonConfig', { patch: { season: derived } });
    expect(buttonNamed(`「${derived}」 쓰기`)).toBeDefined();
  });

  it('agency blocks tell members, fee and transfer from the result', async () => {
    await mount('agency');
    const status = [...view.root.querySelectorAll('.agency-block > p.hint')].map((p) => p.textContent);
    const recipients = (snap.view!.payout!.recipients as unknown as { name: string; agencyFeeKrw: number; transferKrw: number }[]).filter((r) =>
      ['별엔터', '달엔터'].includes(r.name),
    );
    expect(status[0]).toBe(`소속 1명 · 엔터피 10% ${format.won(recipients[0].agencyFeeKrw)} · 엔터로 이체 ${format.won(recipients[0].transferKrw)}`);
    expect(view.root.querySelector('.payee-glance')?.textContent).toContain('개인 지급');
    expect(view.root.querySelector('.payee-glance')?.textContent).toContain('2명 · 숲, 산');
  });

  it('P2P step shows the share, count, won and the agency fee saved', async () => {
    await mount('p2p');
    expect(view.root.querySelector('.example')?.textContent).toBe('P2P 로 세는 후원: 전체의 15.6% · 11건 · 400,000원 · 엔터피 42,000원 덜 나가요');
    expect(view.root.textContent).toContain('카카오 가입이라 기본은 일반 후원이에요');
  });

  it('company step links the code groups and offers the preset codes', async () => {
    await mount('company');
    expect([...view.root.querySelectorAll('.chip')].map((c) => c.textContent)).toEqual(['60코드', '65코드', '70코드']);
    expect(view.root.querySelector('.chip[aria-pressed="true"]')?.textContent).toBe('70코드');
    expect(view.root.textContent).toContain('엔터 · BJ 마다 코드가 다르면 (65% 1명)');
  });

  it('rate step works its example from the largest BJ without an own rate, and names the BJ with one', async () => {
    await mount('rate');
    const rows = snap.view!.payout!.rows as unknown as { name: string; baseKrw: number; shareKrw: number }[];
    const top = rows.filter((r) => ['바다', '숲', '산'].includes(r.name)).sort((a, b) => b.baseKrw - a.baseKrw)[0];
    expect(view.root.querySelector('.example')?.textContent).toBe(`예) ${top.name}: 총 후원액 ${format.won(top.baseKrw)} × 60% = ${format.won(top.shareKrw)}`);
    expect(view.root.textContent).toContain('따로 정한 BJ 1명 (하늘 65.56%)은 기본 지급률을 따르지 않아요.');
  });

  it('ranks step asks ranks only where the file gave none, once prizes exist', async () => {
    await mount('ranks');
    expect(view.root.querySelector('[aria-label="1등 상금 (원)"], [aria-label="1등 상금"]')).not.toBeNull();
    expect(view.root.querySelector('.round-ranks h3')?.textContent).toBe('1회차, 2회차 직급을 골라 주세요');
  });
});
