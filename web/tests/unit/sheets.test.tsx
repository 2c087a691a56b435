import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { onDemand, whenIdle, IDLE_TIMEOUT_MS, NO_IDLE_CALLBACK_DELAY_MS } from '../../src/app/onDemand';
import { SheetSlot } from '../../src/app/Sheets';

const flush = () => act(async () => {
  await new Promise((r) => setTimeout(r, 0));
});

describe('code loaded on demand', () => {
  it('ignores a failed preload and loads again when asked', async () => {
    const loader = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValueOnce('sheet');
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    const code = onDemand(loader);
    code.preload();
    await new Promise((r) => setTimeout(r, 0));
    process.off('unhandledRejection', unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(code.current()).toBeNull();
    await expect(code.load()).resolves.toBe('sheet');
    expect(loader).toHaveBeenCalledTimes(2);
  });

  it('shares one load between a preload and an opening, and keeps what arrived', async () => {
    let finish!: (v: string) => void;
    const loader = vi.fn(() => new Promise<string>((r) => (finish = r)));
    const code = onDemand(loader);
    code.preload();
    const opening = code.load();
    finish('sheet');
    await expect(opening).resolves.toBe('sheet');
    await code.load();
    code.preload();
    expect(loader).toHaveBeenCalledTimes(1);
    expect(code.current()).toBe('sheet');
  });

  it('a failure while opening is reported, and the next opening tries again', async () => {
    const loader = vi.fn().mockRejectedValueOnce(new Error('404')).mockResolvedValueOnce('sheet');
    const code = onDemand(loader);
    await expect(code.load()).rejects.toThrow('404');
    await expect(code.load()).resolves.toBe('sheet');
  });
});

describe('idle start', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('waits for an idle moment, at most the idle timeout', () => {
    const ask = vi.fn((_fn: IdleRequestCallback, _o?: IdleRequestOptions) => 7);
    vi.stubGlobal('requestIdleCallback', ask);
    vi.stubGlobal('cancelIdleCallback', vi.fn());
    whenIdle(() => undefined);
    expect(ask.mock.calls[0][1]).toEqual({ timeout: IDLE_TIMEOUT_MS });
  });

  it('without idle callbacks, runs after the fixed pause and can be cancelled', () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestIdleCallback', undefined);
    const ran = vi.fn();
    whenIdle(ran);
    const cancel = whenIdle(ran);
    cancel();
    vi.advanceTimersByTime(NO_IDLE_CALLBACK_DELAY_MS - 1);
    expect(ran).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(ran).toHaveBeenCalledTimes(1);
  });
});

describe('sheet slot', () => {
  // A sheet with its own state, to see that closing keeps it mounted.
  function CounterSheet(props: { open: boolean; onClose: () => void }) {
    const [n, setN] = useState(0);
    return (
      <div class="counter" hidden={!props.open}>
        <button type="button" onClick={() => setN(n + 1)}>
          {`count ${n}`}
        </button>
      </div>
    );
  }

  function mount(code: ReturnType<typeof onDemand<typeof CounterSheet>>) {
    const host = document.createElement('div');
    document.body.append(host);
    const draw = (open: boolean) =>
      act(() => render(<SheetSlot code={code} name="작업공간" open={open} onClose={() => undefined} />, host));
    return { host, draw };
  }

  it('a sheet whose code failed to load says so, and loads again when opened again', async () => {
    const loader = vi.fn().mockRejectedValueOnce(new Error('network down')).mockResolvedValueOnce(CounterSheet);
    const { host, draw } = mount(onDemand(loader));
    await draw(true);
    await flush();
    expect(host.querySelector('[role=alert]')?.textContent).toBe(
      '작업공간 창을 불러오지 못했어요. 연결을 확인하고 다시 시도해 주세요. 원래 오류: network down',
    );
    await draw(false);
    expect(host.innerHTML).toBe('');
    await draw(true);
    await flush();
    expect(host.querySelector('.counter button')?.textContent).toBe('count 0');
    expect(loader).toHaveBeenCalledTimes(2);
    host.remove();
  });

  it('stays mounted after closing, keeping what it holds', async () => {
    const { host, draw } = mount(onDemand(async () => CounterSheet));
    await draw(false);
    await flush();
    expect(host.innerHTML).toBe('');
    await draw(true);
    await flush();
    await act(() => (host.querySelector('.counter button') as HTMLButtonElement).click());
    await draw(false);
    expect((host.querySelector('.counter') as HTMLElement).hidden).toBe(true);
    await draw(true);
    expect(host.querySelector('.counter button')?.textContent).toBe('count 1');
    host.remove();
  });
});
