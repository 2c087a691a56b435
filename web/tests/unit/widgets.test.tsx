import { beforeAll, describe, expect, it, vi } from 'vitest';
import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { AccountFields } from '../../src/settle/widgets/AccountFields';
import { LineListEditor, type Line } from '../../src/settle/widgets/LineListEditor';
import { PercentField } from '../../src/settle/widgets/PercentField';
import { WonField } from '../../src/settle/widgets/WonField';
import { loadTestCore } from './coreSetup';
import { useMountPoint } from './mountPoint';

beforeAll(loadTestCore);

const view = useMountPoint();
const mount = view.mount;

const input = (label: string) => view.root.querySelector(`[aria-label="${label}"]`) as HTMLInputElement;

async function type(el: HTMLInputElement | HTMLSelectElement, text: string, event = 'input') {
  el.value = text;
  await act(() => void el.dispatchEvent(new Event(event, { bubbles: true })));
}

describe('percent field', () => {
  it('takes the typed digit over a number that stayed selected, and caps a new number at 100', async () => {
    const onChange = vi.fn();
    await mount(<PercentField label="환전율" value={60} onChange={onChange} />);
    const field = input('환전율 (%)');
    expect(field.value).toBe('60');
    await type(field, '605');
    expect(onChange).toHaveBeenLastCalledWith(5);
    expect(field.value).toBe('5');
    await type(field, '');
    await type(field, '150');
    expect(onChange).toHaveBeenLastCalledWith(100);
    expect(field.value).toBe('100');
  });

  it('a number typed digit by digit past 100 is capped, not cut to its last digit; after focus the shown number can be typed over again', async () => {
    const onChange = vi.fn();
    await mount(<PercentField label="환전율" value={60} onChange={onChange} />);
    const field = input('환전율 (%)');
    for (const text of ['', '1', '15', '150']) await type(field, text);
    expect(field.value).toBe('100');
    expect(onChange).toHaveBeenLastCalledWith(100);
    await act(() => void field.dispatchEvent(new FocusEvent('focus')));
    await type(field, '1005');
    expect(field.value).toBe('5');
  });

  it('calls the clear handler for an empty text, and yields 0 without one', async () => {
    const onChange = vi.fn();
    const onClear = vi.fn();
    await mount(
      <>
        <PercentField label="가" value={5} onChange={onChange} onClear={onClear} />
        <PercentField label="나" value={5} onChange={onChange} />
      </>,
    );
    await type(input('가 (%)'), '');
    expect(onClear).toHaveBeenCalledTimes(1);
    expect(onChange).not.toHaveBeenCalled();
    await type(input('나 (%)'), '');
    expect(onChange).toHaveBeenCalledWith(0);
  });

  it('selects everything on focus, and a disabled field is empty with "-"', async () => {
    await mount(
      <>
        <PercentField label="가" value={12.5} onChange={() => {}} />
        <PercentField label="나" value={12.5} onChange={() => {}} disabled />
      </>,
    );
    const field = input('가 (%)');
    await act(() => void field.dispatchEvent(new FocusEvent('focus')));
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, 4]);
    expect(input('나 (%)').value).toBe('');
    expect(input('나 (%)').placeholder).toBe('-');
    expect(input('나 (%)').disabled).toBe(true);
  });

  it('keeps what was typed while the answers to earlier keystrokes arrive late, and still follows a change made elsewhere', async () => {
    let answer!: (v: number | null) => void;
    const sent: (number | null)[] = [];
    function Host() {
      const [v, setV] = useState<number | null>(null);
      answer = setV;
      return <PercentField label="가" value={v} onChange={(n) => sent.push(n)} onClear={() => sent.push(null)} />;
    }
    await mount(<Host />);
    const field = input('가 (%)');
    await type(field, '6');
    await type(field, '60');
    await type(field, '60.');
    expect(sent).toEqual([6, 60]);
    // The first keystroke's answer comes back after the other two were typed.
    await act(() => answer(6));
    expect(field.value).toBe('60.');
    await act(() => answer(60));
    expect(field.value).toBe('60.');
    // Another control sets 30: the field shows it.
    await act(() => answer(30));
    expect(field.value).toBe('30');
    await type(field, '');
    await type(field, '7');
    await act(() => answer(null));
    expect(field.value).toBe('7');
    await act(() => answer(7));
    await act(() => answer(45));
    expect(field.value).toBe('45');
  });

  it('follows a value changed elsewhere', async () => {
    let set!: (v: number) => void;
    function Host() {
      const [v, setV] = useState(60);
      set = setV;
      return <PercentField label="가" value={v} onChange={setV} />;
    }
    await mount(<Host />);
    await act(() => set(65));
    expect(input('가 (%)').value).toBe('65');
  });
});

describe('won field', () => {
  it('keeps digits only, shows separators, and 0 as empty', async () => {
    const onChange = vi.fn();
    await mount(<WonField label="지원금" value={0} onChange={onChange} />);
    const field = input('지원금 (원)');
    expect([field.value, field.placeholder]).toEqual(['', '0']);
    await type(field, '12a34567');
    expect(onChange).toHaveBeenLastCalledWith(1234567);
    expect(field.value).toBe('1,234,567');
  });
});

describe('line-list editor', () => {
  function Host(props: { total: 'plus' | 'minus' | 'none'; start: Line[] }) {
    const [lines, setLines] = useState(props.start);
    return <LineListEditor title="공제" lines={lines} onChange={setLines} addLabel="공제 추가" placeholder="예: 선지급" total={props.total} />;
  }

  it.each([
    ['minus', [{ label: 'a', amount: 1000 }, { label: 'b', amount: 2500 }], '−3,500원'],
    ['plus', [{ label: 'a', amount: 1000 }], '+1,000원'],
    ['minus', [], '0원'],
  ] as const)('%s total of %j reads %s', async (total, start, text) => {
    await mount(<Host total={total} start={[...start]} />);
    expect(view.root.querySelector('.line-list-total')?.textContent).toBe(text);
  });

  it('adds an empty line, deletes by its numbered button, and can hide the total', async () => {
    await mount(<Host total="none" start={[{ label: '선지급', amount: 5000 }]} />);
    expect(view.root.querySelector('.line-list-total')).toBeNull();
    const add = [...view.root.querySelectorAll('button')].find((b) => b.textContent === '공제 추가')!;
    await act(() => add.click());
    expect(input('공제 2 이름').value).toBe('');
    expect(input('공제 2 금액 (원)').value).toBe('');
    const del = [...view.root.querySelectorAll('button')].find((b) => b.textContent === '공제 1 삭제')!;
    await act(() => del.click());
    expect(view.root.querySelectorAll('.line-row').length).toBe(1);
    expect(input('공제 1 이름').value).toBe('');
  });
});

describe('account fields', () => {
  function Host({ start, onText }: { start: string; onText?: (t: string) => void }) {
    const [text, setText] = useState(start);
    return (
      <AccountFields
        who="하늘"
        value={text}
        onChange={(t) => {
          onText?.(t);
          setText(t);
        }}
      />
    );
  }
  const help = () => view.root.querySelector('.account-fields .hint')?.textContent ?? null;

  it('joins the three parts into the stored text, and empties it when all are empty', async () => {
    const onText = vi.fn();
    await mount(<Host start="" onText={onText} />);
    await type(view.root.querySelector('select')!, '국민은행', 'change');
    await type(input('하늘 계좌번호'), '123-456-789012');
    await type(input('하늘 예금주'), ' 홍길동 ');
    expect(onText).toHaveBeenLastCalledWith('국민은행 · 123-456-789012 · 홍길동');
    expect(help()).toBe('국민은행 · 은행 코드 004');
    await type(view.root.querySelector('select')!, '', 'change');
    await type(input('하늘 계좌번호'), '');
    await type(input('하늘 예금주'), '');
    expect(onText).toHaveBeenLastCalledWith('');
  });

  it.each([
    ['an old one-line text the parser cannot split', '신한은행 홍길동', false, '예전에 한 줄로 적은 계좌: 「신한은행 홍길동」 · 은행 · 계좌번호 · 예금주로 나눠 적어 주세요'],
    ['a bank outside the table', '동네은행 · 1234567890 · 가', false, '은행 이름을 찾지 못했어요. 대량이체 파일에 은행 코드가 비어요'],
    ['a short number after leaving it', '국민은행 · 123456789 · 가', true, '계좌번호가 9자리예요. 은행 계좌번호는 보통 10~14자리예요'],
    ['a short number still being typed', '국민은행 · 123456789 · 가', false, '국민은행 · 은행 코드 004'],
    ['sixteen digits', '카카오 · 1234567890123456 · 가', true, '카카오뱅크 · 은행 코드 090'],
  ])('help line for %s', async (_, start, leave, text) => {
    await mount(<Host start={start} />);
    if (leave) {
      const number = input('하늘 계좌번호');
      number.focus();
      await act(() => void number.dispatchEvent(new FocusEvent('blur')));
    }
    expect(help()).toBe(text);
  });

  it('keeps a bank outside the table selectable as "(목록에 없음)"', async () => {
    await mount(<Host start="동네은행 · 1234567890 · 가" />);
    const select = view.root.querySelector('select')!;
    expect(select.value).toBe('동네은행');
    expect(select.selectedOptions[0].textContent).toBe('동네은행 (목록에 없음)');
    expect(select.options[0].textContent).toBe('은행 고르기');
    expect(select.options.length).toBe(1 + 22 + 1);
  });

  it('shows a bank written by another of its names as the table\'s bank', async () => {
    await mount(<Host start="KB · 123-456-789012 · 가" />);
    const select = view.root.querySelector('select')!;
    expect(select.value).toBe('국민은행');
    expect(select.options.length).toBe(1 + 22);
  });
});
