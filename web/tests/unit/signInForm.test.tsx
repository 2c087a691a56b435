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

  it('offers the extra providers, then Google, and names them in the sign-up introduction', async () => {
    const started: string[] = [];
    const ui = await mount({ socials: ['kakao'], canGoogle: true, desktop: false, social: async (id) => (started.push(id), null), sendCode: async () => null }, true);
    const labels = [...ui.root.querySelectorAll('.provider-buttons button')].map((b) => b.textContent);
    expect(labels).toEqual(['카카오 로그인', '구글 계정으로 계속하기']);
    expect(ui.root.querySelector('p')!.textContent).toBe('비밀번호를 따로 만들지 않아요. 카카오 · 구글 계정이나 이메일 코드로 바로 가입해요.');
    expect(ui.root.textContent).toContain('또는 이메일로 코드 받기');
    await act(() => ui.button('카카오 로그인').click());
    await flush();
    expect(started).toEqual(['kakao']);
    // Once a code was sent the providers step aside.
    await act(() => input(ui.field('sign-in-email'), 'a@crew.kr'));
    await act(() => ui.button('코드 받기').click());
    await flush();
    expect(ui.root.querySelector('.provider-buttons')).toBeNull();
  });

  it('warns that leaving for a provider empties the window, only in the browser and only with work in it', async () => {
    const warning = '카카오 · 구글 로그인은 이 사이트를 잠시 떠났다 돌아와서, 지금 올린 파일과 설정이 비워져요. 하던 화면을 이어 가려면 아래 이메일 코드로 로그인해 주세요.';
    for (const [desktop, holdsWork, shown] of [[false, true, true], [false, false, false], [true, true, false]]) {
      const ui = await mount({ socials: ['kakao'], canGoogle: true, desktop, holdsWork: () => holdsWork });
      expect(ui.root.textContent!.includes(warning)).toBe(shown);
    }
  });

  it('without providers offers only the e-mail code', async () => {
    const ui = await mount({ socials: [], canGoogle: false }, true);
    expect(ui.root.querySelector('.provider-buttons')).toBeNull();
    expect(ui.root.querySelector('p')!.textContent).toBe('비밀번호를 따로 만들지 않아요. 이메일 코드로 바로 가입해요.');
    expect(ui.root.textContent).not.toContain('또는 이메일로 코드 받기');
  });

  it('in the desktop window waits for the code from the browser page', async () => {
    const pasted: string[] = [];
    const ui = await mount({ socials: [], canGoogle: true, desktop: true, oauthDesktop: async () => null, finishDesktopLogin: async (t) => (pasted.push(t), null) });
    await act(() => ui.button('구글 계정으로 계속하기').click());
    await flush();
    expect(ui.button('구글 브라우저 다시 열기')).toBeTruthy();
    expect(ui.root.textContent).toContain('브라우저에서 구글로 로그인하면 코드가 나와요. 「코드 복사」를 누르고 여기에 붙여 넣어 주세요.');
    expect(ui.root.querySelector('label[for=sign-in-desktop-code]')!.textContent).toBe('브라우저에 나온 코드');
    expect(ui.button('로그인').disabled).toBe(true);
    await act(() => input(ui.field('sign-in-desktop-code'), ' 0f8fad5b-d9cb-469f-a165-70867728950e '));
    await act(() => ui.button('로그인').click());
    await flush();
    expect(pasted).toEqual([' 0f8fad5b-d9cb-469f-a165-70867728950e ']);
  });

  it('shows once what went wrong on the way back from a provider', async () => {
    const cloud = { socials: [], canGoogle: false, notice: '로그인하지 못했어요. 원래 오류: declined' } as Partial<CloudController>;
    const ui = await mount(cloud);
    expect(ui.root.querySelector('[role=alert]')!.textContent).toBe('로그인하지 못했어요. 원래 오류: declined');
    expect(cloud.notice).toBeNull();
  });
});

