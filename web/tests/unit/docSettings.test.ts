import { describe, expect, it } from 'vitest';
import { createDocSettingsStore, DOC_SETTINGS_KEY, signatureBytes, STORE_FAILED } from '../../src/settle/print/docSettings';
import { clearNearWhite, inkBox } from '../../src/settle/print/signature';

function members(failWrites = false) {
  const data = new Map<string, string>();
  let listener: ((next: string | null, previous: string | null) => void) | null = null;
  let member = 'm1';
  return {
    data,
    switchTo(id: string) {
      const previous = member;
      member = id;
      listener?.(id, previous);
    },
    readScoped: (base: string) => data.get(`${base}@${member}`) ?? null,
    writeScoped: (base: string, text: string) => {
      if (failWrites) throw new Error('quota');
      data.set(`${base}@${member}`, text);
    },
    subscribeMember: (l: (next: string | null, previous: string | null) => void) => {
      listener = l;
      return () => {};
    },
  };
}

describe('document settings store', () => {
  it('merges a patch, tells the listeners and stores it under the member', () => {
    const m = members();
    const store = createDocSettingsStore(m);
    const seen: string[] = [];
    store.subscribe((s) => seen.push(s.watermark));
    expect(store.update({ watermark: 'copy' })).toBeNull();
    expect(store.read()).toEqual({ signature: null, useSignature: false, watermark: 'copy' });
    expect(JSON.parse(m.data.get(`${DOC_SETTINGS_KEY}@m1`)!)).toEqual({ signature: null, useSignature: false, watermark: 'copy' });
    expect(seen).toEqual(['copy']);
    // Another member reads their own settings, not the cache of the first.
    m.switchTo('m2');
    expect(store.read().watermark).toBe('none');
    expect(seen).toEqual(['copy', 'none']);
  });

  it('after reread, a change merges into what another window stored, not into the old copy', () => {
    const m = members();
    const store = createDocSettingsStore(m);
    store.update({ watermark: 'copy' });
    m.data.set(`${DOC_SETTINGS_KEY}@m1`, JSON.stringify({ signature: 'data:image/png;base64,iVBORw==', useSignature: true, watermark: 'copy' }));
    const seen: boolean[] = [];
    store.subscribe((s) => seen.push(s.useSignature));
    store.reread();
    store.update({ watermark: 'review' });
    expect(JSON.parse(m.data.get(`${DOC_SETTINGS_KEY}@m1`)!)).toEqual({ signature: 'data:image/png;base64,iVBORw==', useSignature: true, watermark: 'review' });
    expect(seen).toEqual([true, true]);
  });

  it('a failed write keeps the change for this window and says so', () => {
    const store = createDocSettingsStore(members(true));
    expect(store.update({ watermark: 'review' })).toBe(STORE_FAILED);
    expect(store.read().watermark).toBe('review');
  });

  it('only a PNG data URL gives signature bytes', () => {
    expect(signatureBytes('data:image/png;base64,iVBORw==')).toEqual(new Uint8Array([0x89, 0x50, 0x4e, 0x47]));
    expect(signatureBytes('data:image/jpeg;base64,AAAA')).toBeNull();
    expect(signatureBytes(null)).toBeNull();
  });
});

// RGBA pixels of a width × height picture, white and opaque, with `ink` pixels painted.
function picture(width: number, height: number, ink: [number, number, number[]][]) {
  const data = new Uint8ClampedArray(width * height * 4).fill(255);
  for (const [x, y, rgb] of ink) data.set([...rgb, 255], (y * width + x) * 4);
  return data;
}

describe('signature trimming', () => {
  it('a light grey dot (every channel above 235) is no ink at all', () => {
    const data = picture(20, 10, [[5, 5, [240, 240, 240]]]);
    clearNearWhite(data);
    expect(inkBox(data, 20, 10)).toBeNull();
  });

  it('ink is boxed with a 4 px margin, kept inside the picture', () => {
    const data = picture(300, 100, [
      [10, 50, [20, 20, 20]],
      [200, 60, [20, 20, 20]],
      [2, 98, [236, 10, 10]],
    ]);
    clearNearWhite(data);
    // The red pixel counts (only one channel is light); at the corner the margin stops at the edge.
    expect(inkBox(data, 300, 100)).toEqual({ x: 0, y: 46, w: 205, h: 54 });
  });
});
