import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { pickBrowserFiles, isAppleMobile } from '../../src/platform/browserBridge';
import { deferShare, dismissPendingShare, onPendingShareChange, pendingShare } from '../../src/platform/deferredShare';
import { loadTestCore } from './coreSetup';

beforeAll(loadTestCore);

describe('browser file chooser', () => {
  it('closing the chooser without a choice gives null and leaves no input behind', async () => {
    const picked = pickBrowserFiles();
    const input = document.querySelector('input[type=file]')!;
    expect(input.getAttribute('accept')).toBe('.csv,.txt,.xlsx');
    expect(input.hasAttribute('multiple')).toBe(true);
    input.dispatchEvent(new Event('cancel'));
    expect(await picked).toBeNull();
    expect(document.querySelector('input[type=file]')).toBeNull();
  });
});

describe('apple mobile detection', () => {
  it.each([
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 0, true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 5, true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 0, false],
    ['Mozilla/5.0 (X11; Linux x86_64)', 10, false],
  ])('%s with %i touch points → %s', (ua, touch, expected) => {
    expect(isAppleMobile(ua, touch)).toBe(expected);
  });
});

describe('deferred share slot', () => {
  it('a second pending file settles the first as not saved', async () => {
    const seen: (string | null)[] = [];
    const stop = onPendingShareChange((p) => seen.push(p?.file.name ?? null));
    const first = deferShare(new File(['a'], '정산_가을.zip'));
    const second = deferShare(new File(['b'], '은행_대량이체.xlsx'));
    expect(await first).toBe(false);
    expect(pendingShare()?.file.name).toBe('은행_대량이체.xlsx');
    dismissPendingShare();
    expect(await second).toBe(false);
    expect(pendingShare()).toBeNull();
    expect(seen).toEqual(['정산_가을.zip', '은행_대량이체.xlsx', null]);
    stop();
  });
});

describe('desktop bridge', () => {
  const posted: unknown[] = [];
  let answers: unknown[] = [];

  async function bridge() {
    (window as unknown as { webkit: unknown }).webkit = {
      messageHandlers: {
        tallybird: {
          postMessage: async (msg: unknown) => {
            posted.push(msg);
            return answers.shift();
          },
        },
      },
    };
    return (await import('../../src/platform/desktopBridge')).desktopBridge;
  }

  afterEach(() => {
    delete (window as unknown as { webkit?: unknown }).webkit;
    posted.length = 0;
    vi.unstubAllGlobals();
  });

  it('a single returned file is a list of one; a .XLSX name keeps its bytes', async () => {
    const fetched: string[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      fetched.push(url);
      return new Response(new Uint8Array([0x50, 0x4b, 3, 4]));
    });
    answers = [{ name: 'C:\\시즌\\report.XLSX', token: 't1', size: 4 }];
    const files = await (await bridge()).openFiles();
    expect(posted).toEqual([{ op: 'openFiles' }]);
    expect(fetched).toEqual(['tallybird://app/__bridge/file/t1']);
    expect(files).toEqual([{ name: 'report.XLSX', bytes: new Uint8Array([0x50, 0x4b, 3, 4]) }]);
  });

  it('other files come back as their bytes (the core decodes them on import), in dialog order', async () => {
    const bodies: Record<string, number[]> = {
      t1: [...new TextEncoder().encode('후원시간')],
      // "가" in CP949
      t2: [0xb0, 0xa1],
    };
    vi.stubGlobal('fetch', async (url: string) => new Response(new Uint8Array(bodies[url.split('/').pop()!])));
    answers = [[{ name: '/home/me/report.csv', token: 't1', size: 15 }, { name: 'report.txt', token: 't2', size: 2 }]];
    const files = await (await bridge()).openFiles();
    expect(files).toEqual([
      { name: 'report.csv', bytes: new Uint8Array(bodies.t1) },
      { name: 'report.txt', bytes: new Uint8Array([0xb0, 0xa1]) },
    ]);
  });

  it('a cancelled dialog is null, not an error', async () => {
    answers = [null, null];
    const b = await bridge();
    expect(await b.openFiles()).toBeNull();
    expect(await b.saveZip('정산.zip', new Uint8Array([1]))).toBe(false);
    expect(posted[1]).toEqual({ op: 'saveFile', name: '정산.zip', title: '정산 ZIP 저장', filterName: 'ZIP', extensions: ['zip'] });
  });

  it('saves by posting the bytes to the token and reports the host refusal text', async () => {
    const bodies: unknown[] = [];
    vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
      bodies.push([url, init.method]);
      return bodies.length === 1 ? new Response('', { status: 200 }) : new Response('쓸 수 없는 경로예요.', { status: 403 });
    });
    answers = [{ token: 's1' }, { token: 's2' }];
    const b = await bridge();
    const kind = { name: '엑셀', extensions: ['xlsx'], mime: 'x' };
    expect(await b.saveFile('a.xlsx', new Uint8Array([1]), kind)).toBe(true);
    expect(posted[0]).toMatchObject({ title: '엑셀 저장', filterName: '엑셀', extensions: ['xlsx'] });
    await expect(b.saveFile('b.xlsx', new Uint8Array([1]), kind)).rejects.toThrow('쓸 수 없는 경로예요.');
    expect(bodies).toEqual([
      ['tallybird://app/__bridge/save/s1', 'POST'],
      ['tallybird://app/__bridge/save/s2', 'POST'],
    ]);
  });

  it('a host drop reaches only the drop zone under the point', async () => {
    await bridge();
    const zone = document.createElement('div');
    zone.setAttribute('data-dropzone', '');
    const inner = document.createElement('span');
    zone.append(inner);
    const outside = document.createElement('header');
    document.body.append(zone, outside);
    const heard = vi.fn();
    zone.addEventListener('tb:zone-drop', heard);
    const files = [{ name: 'a.xlsx', token: 't', size: 1 }];
    const at = vi.spyOn(document, 'elementFromPoint');

    at.mockReturnValue(outside);
    window.dispatchEvent(new CustomEvent('tb:host-drop', { detail: { x: 1, y: 1, files } }));
    expect(heard).not.toHaveBeenCalled();

    at.mockReturnValue(inner);
    window.dispatchEvent(new CustomEvent('tb:host-drop', { detail: { x: 5, y: 5, files } }));
    expect(heard).toHaveBeenCalledTimes(1);
    expect(at).toHaveBeenLastCalledWith(5, 5);
    zone.remove();
    outside.remove();
  });
});
