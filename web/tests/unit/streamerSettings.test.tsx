// The streamer sheet's own settings on one real settlement (the core settles a
// small season with two agencies): what each control shows for a BJ paid
// directly and for one paid through an agency, and the rule edit it sends.
import { beforeAll, describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import axe from 'axe-core';
import { StreamerLines, StreamerPayee, StreamerSettings } from '../../src/settle/sheets/StreamerSettings';
import type { SettleSnapshot } from '../../src/settle/sessionTypes';
import { recordingContext } from './editorFixture';
import { useMountPoint } from './mountPoint';
import { settledSeasonSnapshot } from './settledSeason';

let snap: SettleSnapshot;
beforeAll(async () => {
  snap = await settledSeasonSnapshot();
});

const view = useMountPoint('main');

async function mount(name: string, shown: SettleSnapshot = snap) {
  const recorded = recordingContext();
  await view.mount(
    <>
      <StreamerSettings ctx={recorded.ctx} snap={shown} name={name} />
      <StreamerLines ctx={recorded.ctx} snap={shown} name={name} />
      <StreamerPayee ctx={recorded.ctx} snap={shown} name={name} accountLine="이체 계좌: 엔터 계좌 미입력 (달엔터)" autoNotes={null} />
    </>,
  );
  return recorded;
}

const control = <T extends HTMLElement>(label: string) => view.root.querySelector(`[aria-label="${label}"]`) as T;
const hints = () => [...view.root.querySelectorAll('.hint')].map((h) => h.textContent);
const buttonNamed = (text: string) => [...view.root.querySelectorAll('button')].find((b) => b.textContent === text);
const fieldset = (legend: string) => [...view.root.querySelectorAll('fieldset')].find((f) => f.querySelector('legend')?.textContent === legend)!;

async function enter(el: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement, value: string, event = 'input') {
  el.value = value;
  await act(() => void el.dispatchEvent(new Event(event, { bubbles: true })));
}

describe('the streamer sheet settings', () => {
  it('a BJ paid directly: own tax mode with the way back, account fields, and the rule edits', async () => {
    const { edit } = await mount('숲');
    expect(hints()).toContain('비워 두면 기본 지급률(60%)을 따라요');
    expect(control<HTMLInputElement>('숲 지급률 (%)').placeholder).toBe('기본 60%');
    expect(fieldset('세금 방식').disabled).toBe(false);
    expect(buttonNamed('시즌 기본 세금 방식으로')).toBeDefined();
    expect(control('숲 사업자번호')).not.toBeNull();
    expect(view.root.textContent).not.toContain('이체 계좌:');

    await enter(control('숲 지급률 (%)'), '55');
    await enter(control('숲 지급률 (%)'), '');
    await act(() => buttonNamed('시즌 기본 세금 방식으로')!.click());
    await enter(view.root.querySelector('select') as HTMLSelectElement, '별엔터', 'change');
    await enter(control('숲 비고'), '현금으로 지급');
    expect(edit.mock.calls).toEqual([
      ['setRule', { name: '숲', patch: { ratePct: 55 } }],
      ['setRule', { name: '숲', patch: { ratePct: null } }],
      ['setRule', { name: '숲', patch: { taxMode: null } }],
      ['setRule', { name: '숲', patch: { agency: '별엔터', agencyFeePct: null } }],
      ['setRule', { name: '숲', patch: { note: '현금으로 지급' } }],
    ]);
    expect(control<HTMLTextAreaElement>('숲 비고').tagName).toBe('TEXTAREA');
    expect(control<HTMLTextAreaElement>('숲 비고').maxLength).toBe(200);
  });

  it('a BJ paid through an agency: its fee override, the agency tax mode locked, the agency account line', async () => {
    await mount('바다');
    const fee = control<HTMLInputElement>('바다 엔터피 (%)');
    expect(fee.value).toBe('12');
    expect(hints()).toContain('이 BJ만 따로 정한 엔터피예요. 비우면 달엔터 엔터피(5%)를 따라요');
    expect(fieldset('세금 방식').disabled).toBe(true);
    expect(hints()).toContain('엔터로 모아 보내서 엔터 기준으로 계산해요. 바꾸려면 「엔터 (소속사)」에서 바꿔요');
    expect(view.root.textContent).toContain('이체 계좌: 엔터 계좌 미입력 (달엔터)');
    expect(control('바다 사업자번호')).toBeNull();
  });

  it('own rate and tax go back to the season at once; where the settings are kept is said', async () => {
    const { edit } = await mount('하늘', { ...snap, persist: true });
    expect(view.root.textContent).toContain('입력한 요율과 계좌는 내 계정으로 저장되고 다음 시즌에도 그대로 불러와요');
    expect(hints()).toContain('이 BJ만 따로 정한 지급률이에요');
    await act(() => buttonNamed('지급률 · 세금을 시즌 기본으로')!.click());
    expect(edit).toHaveBeenLastCalledWith('setRule', { name: '하늘', patch: { ratePct: null, taxMode: null } });

    await mount('산', { ...snap, persist: false });
    expect(view.root.textContent).toContain('로그인 전이라 저장하지 않아요. 창을 닫으면 입력한 내용이 사라져요');
    expect(buttonNamed('지급률 · 세금을 시즌 기본으로')).toBeUndefined();
    const result = await axe.run(view.root, { resultTypes: ['violations'], rules: { 'color-contrast': { enabled: false } } });
    expect(result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id)).toEqual([]);
  });

  it('a deduction added in the sheet is written to the BJ rule with the earlier ones kept', async () => {
    const { edit } = await mount('산');
    await act(() => buttonNamed('공제 추가')!.click());
    expect(edit).toHaveBeenLastCalledWith('setRule', {
      name: '산',
      patch: { deductions: [{ label: '선지급', amount: 200000 }, { label: '', amount: 0 }] },
    });
  });
});
