import { beforeAll, describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import { AgencyEditor } from '../../src/settle/editors/AgencyEditor';
import { P2pEditor } from '../../src/settle/editors/P2pEditor';
import { loadTestCore } from './coreSetup';
import { useMountPoint } from './mountPoint';
import { recordingContext, row, snapshot, stateWith } from './editorFixture';

beforeAll(loadTestCore);

const view = useMountPoint();
const mount = view.mount;

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

function button(text: string): HTMLButtonElement {
  const b = [...view.root.querySelectorAll('button')].find((x) => x.textContent === text);
  if (!b) throw new Error(`no button ${text}`);
  return b;
}

function byLabel<T extends HTMLElement>(label: string): T {
  const el = view.root.querySelector(`[aria-label="${label}"]`);
  if (!el) throw new Error(`no control ${label}`);
  return el as T;
}

async function type(input: HTMLInputElement, text: string) {
  input.focus();
  input.value = text;
  await act(() => void input.dispatchEvent(new Event('input', { bubbles: true })));
}

const agencies = (...names: string[]) => names.map((name) => ({ name, feePct: undefined, taxMode: 'vat10' }));

describe('agency editor', () => {
  const members = ['가', '나', '다', '라'];
  const state = stateWith(
    { agencies: [...agencies('하늘'), { name: '바다', taxMode: 'none' }] },
    Object.fromEntries(members.map((m) => [m, { agency: '하늘' }])),
  );
  const snap = snapshot(state, { rows: members.map((m) => row(m)), recipients: [], checks: [], summary: {} });

  it('renames on Enter and shows the refusal text', async () => {
    const refusal = '「바다」 엔터가 이미 있어요. 다른 이름을 적어 주세요.';
    const { ctx, edit } = recordingContext((op) => (op === 'renameAgency' ? refusal : null));
    await mount(<AgencyEditor ctx={ctx} snap={snap} />);
    const name = byLabel<HTMLInputElement>('엔터 1 이름');
    await type(name, '바다');
    await act(() => void name.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    await flush();
    expect(edit).toHaveBeenCalledWith('renameAgency', { index: 0, name: '바다' });
    expect(view.root.querySelector('[role="alert"]')?.textContent).toBe(refusal);
  });

  it('renames when the name field is left, and not when the name is unchanged', async () => {
    const { ctx, edit } = recordingContext();
    await mount(<AgencyEditor ctx={ctx} snap={snap} />);
    const name = byLabel<HTMLInputElement>('엔터 2 이름');
    name.focus();
    await act(() => void name.dispatchEvent(new FocusEvent('blur')));
    expect(edit).not.toHaveBeenCalled();
    await type(name, '바다2');
    await act(() => void name.dispatchEvent(new FocusEvent('blur')));
    await flush();
    expect(edit).toHaveBeenCalledWith('renameAgency', { index: 1, name: '바다2' });
  });

  it('asks before deleting an agency with members; Escape cancels, the danger button deletes', async () => {
    const { ctx, edit } = recordingContext();
    await mount(<AgencyEditor ctx={ctx} snap={snap} />);
    await act(() => button('엔터 하늘 삭제').click());
    const strip = view.root.querySelector('[role="alertdialog"]')!;
    expect(strip.textContent).toContain('「하늘」을 지우면 소속 BJ 4명(가 · 나 · 다 외 1명)이 개인 지급으로 돌아가요');
    expect(document.activeElement?.textContent).toBe('취소');
    await act(() => void strip.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect(view.root.querySelector('[role="alertdialog"]')).toBeNull();
    expect(edit).not.toHaveBeenCalled();

    await act(() => button('엔터 하늘 삭제').click());
    await act(() => button('엔터 지우기').click());
    await flush();
    expect(edit).toHaveBeenCalledWith('deleteAgency', { index: 0 });
  });

  it.each([
    ['nothing typed', {}, false],
    ['a fee', { feePct: 3 }, true],
    ['a typed zero fee', { feePct: 0 }, true],
    ['an account', { account: '국민은행 · 123 · 가' }, true],
    ['a business number', { bizNo: '123-45-67890' }, true],
    ['a code', { codePct: 65 }, true],
  ])('deleting an agency with %s asks first: %s', async (_, fields, asks) => {
    const { ctx, edit } = recordingContext();
    const lone = snapshot(stateWith({ agencies: [{ name: '별', taxMode: 'none', ...fields }] }));
    await mount(<AgencyEditor ctx={ctx} snap={lone} />);
    await act(() => button('엔터 별 삭제').click());
    await flush();
    expect(view.root.querySelector('[role="alertdialog"]') !== null).toBe(asks);
    expect(edit.mock.calls.length).toBe(asks ? 0 : 1);
    if (asks) expect(view.root.querySelector('[role="alertdialog"]')!.textContent).toContain('「별」을 지우면 적어 둔 엔터피 · 계좌 · 사업자번호도 사라져요');
  });

  it('moves a BJ of another agency here and clears its own agency fee', async () => {
    const { ctx, edit } = recordingContext();
    await mount(<AgencyEditor ctx={ctx} snap={snap} />);
    const chip = [...view.root.querySelectorAll('[aria-label="바다 소속 BJ"] button')].find((b) => b.textContent === '가 · 하늘') as HTMLButtonElement;
    expect(chip.title).toBe('가: 지금 하늘 소속이에요. 누르면 바다(으)로 옮겨요');
    await act(() => chip.click());
    expect(edit).toHaveBeenCalledWith('setRule', { name: '가', patch: { agency: '바다', agencyFeePct: null } });
  });
});

describe('P2P sites', () => {
  const site = (s: string, label: string, kind: string, p2p: boolean) => ({ site: s, label, kind, p2p, ruled: false, units: 0, krw: 1000, count: 1 });
  const summary = {
    p2p: { krw: 3000, count: 3, sharePct: 12.5, on: false, agencyFeeSavedKrw: 0, unconfirmed: 1, sites: [site('ka', '카카오', 'kakao', false), site('xx', 'xx', 'unknown', true)] },
  };

  it('sends the choice per site and warns about the unrecognised one first', async () => {
    const { ctx, edit } = recordingContext();
    await mount(<P2pEditor ctx={ctx} snap={snapshot(stateWith(), { rows: [], recipients: [], checks: [], summary })} done={() => {}} />);
    const names = [...view.root.querySelectorAll('.site-name')].map((n) => n.textContent);
    expect(names).toEqual(['xx', '카카오 @ka']);
    expect(view.root.textContent).toContain('처음 보는 사이트예요. 지금은 P2P 로 세요. 맞는지 골라 주세요');
    expect(view.root.textContent).toContain('확인 필요 1곳');
    const normal = [...view.root.querySelectorAll('fieldset')].find((f) => f.querySelector('legend')?.textContent === 'xx 후원')!;
    await act(() => (normal.querySelector('input[value="normal"]') as HTMLInputElement).click());
    expect(edit).toHaveBeenCalledWith('setP2pSite', { site: 'xx', choice: 'normal' });
  });
});
