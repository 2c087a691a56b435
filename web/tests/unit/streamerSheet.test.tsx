import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { onDraftPublished } from '../../src/app/assistantDraft';
import { StreamerSheet } from '../../src/settle/sheets/StreamerSheet';
import type { SettleContext, StreamerSheetModel } from '../../src/settle/sessionTypes';
import { snapshot, stateWith } from './editorFixture';

function model(name: string, fields: Partial<StreamerSheetModel> = {}): StreamerSheetModel {
  return {
    name,
    season: '봄',
    index: 0,
    count: 2,
    position: '1 / 2',
    previous: null,
    next: null,
    netPay: 1000,
    netText: '1,000원',
    heroLine: '세금 없이 세전 금액 그대로 보내요',
    assistant: { label: '비서로 고치기', draft: `${name} ` },
    calculation: [{ label: '실이체액', value: '1,000원', total: true, negative: false }],
    calculationNote: null,
    company: [],
    rounds: null,
    samePerson: { candidates: [], help: '', merged: [], mergedDonations: null, skippedAlias: null, skippedText: null },
    accountLine: null,
    autoNotes: null,
    ...fields,
  };
}

let root: HTMLElement;
afterEach(() => {
  render(null, root);
  root.remove();
});

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

function context(answer: (name: string) => Promise<StreamerSheetModel | string>) {
  const edit = vi.fn(async () => null);
  const ctx = { edit, streamerSheet: vi.fn(answer) } as unknown as SettleContext;
  return { ctx, edit };
}

async function mount(ctx: SettleContext, name: string, onMove = vi.fn(), onClose = vi.fn()) {
  root = document.createElement('div');
  document.body.append(root);
  const snap = snapshot(stateWith());
  await act(() => render(<StreamerSheet ctx={ctx} snap={snap} name={name} onMove={onMove} onClose={onClose} />, root));
  await flush();
  return { onMove, onClose, rerender: (n: string) => act(() => render(<StreamerSheet ctx={ctx} snap={snap} name={n} onMove={onMove} onClose={onClose} />, root)) };
}

const button = (text: string) => [...root.querySelectorAll('button')].find((b) => b.textContent === text)!;

describe('the streamer sheet', () => {
  it('shows only the answer for the name now asked, whatever order the answers come in', async () => {
    const pending = new Map<string, (m: StreamerSheetModel) => void>();
    const { ctx } = context((name) => new Promise((r) => pending.set(name, r)));
    const { rerender } = await mount(ctx, '가람');
    await rerender('나래');
    pending.get('나래')!(model('나래', { netText: '2,000원' }));
    await flush();
    pending.get('가람')!(model('가람', { netText: '1,000원' }));
    await flush();
    expect(root.querySelector('.sheet-amount')?.textContent).toBe('2,000원');
  });

  it('moves by previous and next, and closes with 완료 at the last row or with Escape', async () => {
    const { ctx } = context(async (name) =>
      name === '가람' ? model('가람', { next: '나래' }) : model('나래', { previous: '가람', position: '2 / 2', index: 1 }),
    );
    const first = await mount(ctx, '가람');
    expect(button('이전 BJ').disabled).toBe(true);
    button('다음 BJ').click();
    expect(first.onMove).toHaveBeenCalledWith('나래');
    await first.rerender('나래');
    await flush();
    expect(button('다음 BJ')).toBeUndefined();
    button('완료').click();
    expect(first.onClose).toHaveBeenCalledTimes(1);
    root.querySelector('[role="dialog"]')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(first.onClose).toHaveBeenCalledTimes(2);
  });

  it('closes and hands the name to the assistant from "비서로 고치기"', async () => {
    const { ctx } = context(async (name) => model(name));
    const drafts: string[] = [];
    const stop = onDraftPublished((text) => drafts.push(text));
    const { onClose } = await mount(ctx, '가람');
    button('비서로 고치기').click();
    stop();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(drafts).toEqual(['가람 ']);
  });

  it('shows the refusal of a name that has no row', async () => {
    const { ctx } = context(async () => '「없음」 BJ를 이번 정산에서 찾지 못했어요. 화면을 새로 고쳐 주세요.');
    await mount(ctx, '없음');
    expect(root.querySelector('[role="alert"]')?.textContent).toContain('찾지 못했어요');
    expect(root.querySelector('.sheet-amount')).toBeNull();
  });

  it('merges a chosen name into this one and splits a merged one', async () => {
    const same = { candidates: ['나래'], help: '', merged: [{ name: '옛이름', status: '이 파일에는 없는 이름이에요' }], mergedDonations: null, skippedAlias: null, skippedText: null };
    const { ctx, edit } = context(async () => model('가람', { samePerson: same }));
    await mount(ctx, '가람');
    const select = root.querySelector('select')!;
    select.value = '나래';
    await act(() => {
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(edit).toHaveBeenCalledWith('mergeSamePerson', { from: '나래', into: '가람' });
    root.querySelector<HTMLButtonElement>('[aria-label="옛이름 풀기"]')!.click();
    expect(edit).toHaveBeenCalledWith('splitSamePerson', { name: '옛이름' });
  });

  it('offers no choice when no other row can be merged', async () => {
    const { ctx } = context(async () => model('가람'));
    await mount(ctx, '가람');
    const select = root.querySelector('select')!;
    expect(select.disabled).toBe(true);
    expect(select.options[0].textContent).toBe('고를 다른 BJ가 없어요');
  });
});
