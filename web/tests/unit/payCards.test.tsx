import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import type { SettleContext } from '../../src/settle/sessionTypes';
import { PayDateCard } from '../../src/settle/transfers/PayCards';
import type { PayDateCardModel } from '../../src/settle/transfers/transferModel';
import { snapshot, stateWith } from './editorFixture';

const card = (side: string): PayDateCardModel => ({
  heading: '정산 예정일',
  side,
  text: '3일 뒤 100,000원을 보낼 예정이에요',
  calendar: '캘린더에 알림 넣기',
  note: '캘린더에는 날짜와 시즌 이름만 들어가요. 금액 · 이름은 넣지 않아요.',
  statuses: { saved: '캘린더 파일을 받았어요', cancelled: '저장을 취소했어요', failed: '저장하지 못했어요. 원래 오류: ' },
});

let root: HTMLElement;
afterEach(() => {
  render(null, root);
  root.remove();
});

async function mount(outcome: Awaited<ReturnType<SettleContext['saveCalendar']>>) {
  root = document.createElement('div');
  document.body.append(root);
  const ctx = { edit: vi.fn(async () => null), saveCalendar: vi.fn(async () => outcome) } as unknown as SettleContext;
  const draw = (side: string) => act(() => render(<PayDateCard card={card(side)} ctx={ctx} snap={snapshot(stateWith())} />, root));
  await draw('4월 10일 (목)');
  return { draw };
}

const status = () => root.querySelector('[role="status"]')?.textContent ?? null;

describe('the pay-date card', () => {
  it.each([
    ['saved', '캘린더 파일을 받았어요'],
    ['cancelled', '저장을 취소했어요'],
    [{ error: '디스크가 가득 찼어요' }, '저장하지 못했어요. 원래 오류: 디스크가 가득 찼어요'],
  ] as const)('says how the save went (%o) and forgets it when the date changes', async (outcome, text) => {
    const { draw } = await mount(outcome);
    const save = [...root.querySelectorAll('button')].find((b) => b.textContent === '캘린더에 알림 넣기')!;
    await act(async () => save.click());
    expect(status()).toBe(text);
    await draw('4월 17일 (목)');
    expect(status()).toBeNull();
  });
});
