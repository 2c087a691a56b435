import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { PrintView, sheetsOf } from '../../src/settle/print/PrintView';
import { statementCount, type PrintModel } from '../../src/settle/print/printModel';
import { parseDocSettings, usedSignature } from '../../src/settle/print/docSettings';
import type { PlatformBridge } from '../../src/platform/types';
import { VaultContext } from '../../src/cloud/cloudContext';
import type { TeamRole } from '../../src/cloud/teamController';
import { teamVault } from './teamVault';
import type { SettleContext, SettlementResult } from '../../src/settle/sessionTypes';

const MODEL: PrintModel = {
  watermark: '사본',
  signature: null,
  pages: [
    {
      title: '가람 지급 명세서',
      docNo: '정산-2504-0001',
      header: '문서번호 정산-2504-0001  ·  봄  ·  2025. 4. 1. 출력',
      signature: true,
      blocks: [
        {
          lines: [
            { label: '정산분', value: '600,000원', note: '', strong: true, numeric: true },
            { label: '세금 방식', value: '세금 없음', note: '달엔터 기준', strong: false, numeric: false },
          ],
        },
        { table: { caption: '회차별 정산', columns: ['회차', '정산분'], numeric: [false, true], rows: [['1회차', '600,000원']], footer: ['합계', '600,000원'], notes: [] } },
      ],
    },
  ],
};

let root: HTMLElement;
afterEach(() => {
  render(null, root);
  root.remove();
  document.getElementById('print-layer')?.remove();
  vi.useRealTimers();
});

function context(answer: PrintModel | string) {
  const ctx = {
    printPages: vi.fn(async (_target: unknown, _options: unknown) => answer),
    printDone: vi.fn(),
    printFailed: vi.fn(),
  };
  return ctx;
}

async function mount(ctx: ReturnType<typeof context>, print: () => Promise<void>, role?: TeamRole) {
  vi.useFakeTimers();
  root = document.createElement('div');
  root.id = 'root';
  document.body.append(root);
  const bridge = { print: vi.fn(print) } as unknown as PlatformBridge;
  const view = <PrintView ctx={ctx as unknown as SettleContext} target={{ kind: 'bj', name: '가람' }} platform={async () => bridge} />;
  await act(() => render(role ? <VaultContext.Provider value={teamVault(role)}>{view}</VaultContext.Provider> : view, root));
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
  return bridge;
}

describe('the print view', () => {
  it('draws outside the app root, hidden from assistive technology, and prints 50 ms later', async () => {
    const ctx = context({ ...MODEL, signature: 'data:image/png;base64,AAAA' });
    const bridge = await mount(ctx, async () => {});
    const layer = document.getElementById('print-layer')!;
    expect(root.contains(layer)).toBe(false);
    expect(layer.getAttribute('aria-hidden')).toBe('true');
    expect(layer.querySelector('h1')?.textContent).toBe('가람 지급 명세서');
    expect(layer.querySelector('.print-watermark')?.textContent).toBe('사본');
    // An amount keeps its note in a column of its own; other values carry it after " · ".
    const rows = [...layer.querySelectorAll('.print-ledger tr')];
    expect(rows[0].querySelector('td.num')?.textContent).toBe('600,000원');
    expect(rows[0].className).toBe('strong');
    expect(rows[1].querySelector('td')?.getAttribute('colspan')).toBe('2');
    expect(rows[1].textContent).toBe('세금 방식세금 없음 · 달엔터 기준');
    expect(layer.querySelector('.print-signature img')?.getAttribute('alt')).toBe('회사 서명');
    expect(layer.querySelector('tfoot')?.textContent).toBe('합계600,000원');
    expect([...layer.querySelectorAll('.print-table tbody td')].map((td) => td.className)).toEqual(['', 'num']);

    await act(async () => {
      await vi.advanceTimersByTimeAsync(49);
    });
    expect(bridge.print).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(bridge.print).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('afterprint'));
    expect(ctx.printDone).toHaveBeenCalledTimes(1);
    expect(ctx.printFailed).not.toHaveBeenCalled();
  });

  it.each([
    ['no team', undefined, false],
    ['owner', 'owner', false],
    ['manager', 'manager', false],
    ['staff', 'staff', true],
  ] as const)('asks for the pages without profit lines only for staff: %s', async (_name, role, staff) => {
    const ctx = context(MODEL);
    await mount(ctx, async () => {}, role);
    expect(ctx.printPages).toHaveBeenCalledWith({ kind: 'bj', name: '가람' }, { staff });
  });

  it('without a signature image no signature line is drawn', async () => {
    await mount(context(MODEL), async () => {});
    expect(document.querySelector('#print-layer .print-signature')).toBeNull();
  });

  it('a print that cannot start, or pages the core refuses, go to the failure path', async () => {
    const failing = context(MODEL);
    await mount(failing, async () => {
      throw new Error('막힘');
    });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(50);
    });
    expect(failing.printFailed).toHaveBeenCalledWith(new Error('막힘'));
    render(null, root);
    root.remove();

    const refused = context('지급 계산이 꺼져 있어 인쇄할 정산서가 없어요.');
    const bridge = await mount(refused, async () => {});
    await act(async () => {
      await vi.advanceTimersByTimeAsync(100);
    });
    expect(refused.printFailed).toHaveBeenCalledTimes(1);
    expect(bridge.print).not.toHaveBeenCalled();
    expect(document.querySelector('#print-layer .print-view')).toBeNull();
  });
});

describe('statementCount', () => {
  it('counts payees with any money and the agencies, never unassigned rows', () => {
    const payout = {
      rows: [
        { name: 'a', grossKrw: 100, preTaxKrw: 50, netPay: 50 },
        { name: 'zero', grossKrw: 0, preTaxKrw: 0, netPay: 0 },
        { name: 'owes', grossKrw: 0, preTaxKrw: -10, netPay: -10 },
        { name: '(미지정)', isUnassigned: true, grossKrw: 100, preTaxKrw: 0, netPay: 0 },
      ],
      recipients: [
        { kind: 'agency', name: 'e', transferKrw: 1 },
        { kind: 'individual', name: 'a', transferKrw: 50 },
      ],
      checks: [],
      summary: {},
    } as unknown as SettlementResult;
    expect(statementCount(payout)).toBe(3);
    expect(statementCount(null)).toBe(0);
  });
});

describe('document settings as stored', () => {
  it.each([
    ['nothing stored', null, { signature: null, useSignature: false, watermark: 'none' }],
    ['not JSON', '{', { signature: null, useSignature: false, watermark: 'none' }],
    ['a JPEG or any other text is no signature', '{"signature":"data:image/jpeg;base64,AA","useSignature":true,"watermark":"copy"}', { signature: null, useSignature: true, watermark: 'copy' }],
    ['"true" is not true; an unknown watermark is none', '{"signature":"data:image/png;base64,AA","useSignature":"true","watermark":"draft"}', { signature: 'data:image/png;base64,AA', useSignature: false, watermark: 'none' }],
  ])('%s', (_what, text, expected) => {
    const s = parseDocSettings(text);
    expect(s).toEqual(expected);
    expect(usedSignature(s)).toBeNull();
  });

  it('the signature is used only when switched on and present', () => {
    expect(usedSignature({ signature: 'data:image/png;base64,AA', useSignature: true, watermark: 'none' })).toBe('data:image/png;base64,AA');
  });
});

describe('sheetsOf', () => {
  // 273 mm of printable height is 1031.8 CSS px; a page a hair taller (under 3 mm) still counts one sheet.
  it.each([
    [0, 1],
    [500, 1],
    [1031, 1],
    [1050, 2],
    [2063, 2],
    [2100, 3],
  ])('%i px fill %i sheet(s)', (px, sheets) => {
    expect(sheetsOf(px)).toBe(sheets);
  });
});
