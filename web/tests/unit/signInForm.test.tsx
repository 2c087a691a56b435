import { describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import type { CloudController } from '../../src/cloud/cloudController';
import { SignInForm } from '../../src/cloud/screens/SignInForm';
import { useMountPoint } from './mountPoint';

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

function input(el: HTMLInputElement, value: string) {
  el.value = value;
  el.dispatchEvent(new Event('input', { bubbles: true }));
}

const page = useMountPoint();

async function mount(cloud: Partial<CloudController>, signUp = false) {
  await page.mount(<SignInForm cloud={cloud as CloudController} signUp={signUp} />);
  const root = page.root;
  return {
    root,
    button: (name: string) => [...root.querySelectorAll('button')].find((b) => b.textContent === name)!,
    field: (id: string) => root.querySelector<HTMLInputElement>(`#${id}`)!,
  };
}

describe('sign-in form', () => {
  it('asks for a code only for an address, keeps digits only and sends from six', async () => {
    const verified: string[] = [];
    const ui = await mount({ sendCode: async () => null, verifyCode: async (_e, c) => (verified.push(c), '코드가 맞지 않거나 시간이 지났어요. 원래 오류: x') }, true);
    await act(() => input(ui.field('sign-in-email'), 'kim.crew.kr'));
    expect(ui.button('코드 받기').disabled).toBe(true);
    await act(() => input(ui.field('sign-in-email'), ' kim@crew.kr '));
    await act(() => ui.button('코드 받기').click());
    await flush();
    expect(ui.root.querySelector('label[for=sign-in-code]')!.textContent).toBe('kim@crew.kr로 보낸 6자리 코드');
    await act(() => input(ui.field('sign-in-code'), '12 3-45'));
    expect(ui.field('sign-in-code').value).toBe('12345');
    expect(ui.button('가입하기').disabled).toBe(true);
    await act(() => input(ui.field('sign-in-code'), '123456789012'));
    expect(ui.field('sign-in-code').value).toBe('1234567890');
    await act(() => input(ui.field('sign-in-code'), '123456'));
    await act(() => ui.button('가입하기').click());
    await flush();
    expect(verified).toEqual(['123456']);
    expect(ui.root.querySelector('[role=alert]')!.textContent).toBe('코드가 맞지 않거나 시간이 지났어요. 원래 오류: x');
    // Another address: back to the e-mail form, the code and the message gone.
    await act(() => ui.button('다른 이메일로').click());
    expect(ui.root.querySelector('#sign-in-code')).toBeNull();
    expect(ui.root.querySelector('[role=alert]')).toBeNull();
  });

  it('runs one operation at a time and tells a thrown failure in Korean', async () => {
    let calls = 0;
    let fail!: (e: Error) => void;
    const ui = await mount({ sendCode: () => (calls++, new Promise((_, reject) => (fail = reject))) });
    await act(() => input(ui.field('sign-in-email'), 'a@crew.kr'));
    await act(() => ui.button('코드 받기').click());
    expect(ui.button('보내는 중').disabled).toBe(true);
    ui.root.querySelector('form')!.dispatchEvent(new Event('submit', { cancelable: true }));
    expect(calls).toBe(1);
    await act(async () => fail(new Error('boom')));
    await flush();
    expect(ui.root.querySelector('[role=alert]')!.textContent).toBe('처리하지 못했어요. 원래 오류: boom');
    expect(ui.root.querySelector('#sign-in-email')).not.toBeNull();
  });
});
