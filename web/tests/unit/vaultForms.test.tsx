// The vault's forms: the password pair's rule, the recovery key that must be
// acknowledged, and the typed confirmation of deleting the vault.
import { beforeAll, describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import type { VaultController } from '../../src/cloud/vaultController';
import { RecoveryKeyView, recoveryFileText } from '../../src/cloud/screens/RecoveryKeyView';
import { VaultCreateForm } from '../../src/cloud/screens/VaultCreateForm';
import { VaultOpenForms } from '../../src/cloud/screens/VaultOpenForms';
import { confirmed } from '../../src/cloud/screens/WordConfirmForm';
import { loadTestCore } from './coreSetup';
import { useMountPoint } from './mountPoint';

function input(el: HTMLInputElement, value: string) {
  el.value = value;
  el.dispatchEvent(new Event('input', { bubbles: true }));
}

const page = useMountPoint();
const button = (name: string) => [...page.root.querySelectorAll('button')].find((b) => b.textContent === name)!;
const field = (id: string) => page.root.querySelector<HTMLInputElement>(`#${id}`)!;
const warning = () => page.root.querySelector('.field-warning')?.textContent ?? null;

beforeAll(() => loadTestCore());

describe('vault password pair', () => {
  it.each([
    ['123456789', '123456789', '10자 이상으로 정해 주세요', true],
    ['한글 비밀번호 열자다', '한글 비밀번호 열자다', null, false],
    ['1234567890', '1234567899', '두 비밀번호가 달라요', true],
    ['', '', null, true],
  ])('%s / %s', async (first, second, warned, disabled) => {
    const made: string[] = [];
    await page.mount(<VaultCreateForm vault={{ create: async (p: string) => (made.push(p), null) } as unknown as VaultController} />);
    await act(() => input(field('vault-new-1'), first));
    await act(() => input(field('vault-new-2'), second));
    expect(warning()).toBe(warned);
    expect(button('보관함 만들기').disabled).toBe(disabled);
    await act(() => {
      page.root.querySelector('form')!.dispatchEvent(new Event('submit', { cancelable: true }));
    });
    expect(made).toEqual(disabled ? [] : [first]);
  });
});

describe('recovery key view', () => {
  it('keeps "완료" disabled until the key is said to be kept', async () => {
    let done = 0;
    await page.mount(<RecoveryKeyView recoveryKey="ABCD-EFGH" onDone={() => done++} />);
    expect(button('완료').disabled).toBe(true);
    const box = page.root.querySelector<HTMLInputElement>('input[type=checkbox]')!;
    await act(() => box.click());
    expect(button('완료').disabled).toBe(false);
    await act(() => button('완료').click());
    expect(done).toBe(1);
    expect(recoveryFileText('ABCD-EFGH')).toBe('Tallybird 복구 키\nABCD-EFGH\n');
  });
});

describe('deleting the vault', () => {
  it.each([
    ['지우기', true],
    ['  지우기 ', true],
    ['지 우기', false],
    ['', false],
  ])('"%s"', (typed, ok) => {
    expect(confirmed(typed, '지우기')).toBe(ok);
  });

  it('is reached from the opening forms and cancelled without a trace', async () => {
    let resets = 0;
    await page.mount(<VaultOpenForms vault={{ resetVault: async () => (resets++, null) } as unknown as VaultController} />);
    await act(() => button('비밀번호와 복구 키를 둘 다 잃었어요').click());
    expect(button('보관함 지우기').disabled).toBe(true);
    await act(() => input(field('vault-reset-word'), ' 지우기 '));
    expect(button('보관함 지우기').disabled).toBe(false);
    await act(() => button('취소').click());
    expect(page.root.querySelector('#vault-reset-word')).toBeNull();
    expect(resets).toBe(0);
  });
});
