import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { codeKeyBytes, fromBase64url, openPage, sealPage, shareProof, toBase64url } from '../../src/cloud/shareCrypto';
import { loadTestCore } from './coreSetup';

const row = JSON.parse(readFileSync(resolve(import.meta.dirname, '../../../tests/fixtures/cloud/vectors.json'), 'utf8')).shareRow;
const hex = (b: Uint8Array) => [...b].map((x) => x.toString(16).padStart(2, '0')).join('');

beforeAll(() => loadTestCore());

describe('share rows with WebCrypto', () => {
  it('derive the key, the proof and open the box as hashlib and cryptography do', async () => {
    const key = await codeKeyBytes(row.typed, fromBase64url(row.linkKey)!, row.iter);
    expect(hex(key)).toBe(row.keyHex);
    expect(toBase64url(key)).toBe(row.contentKey);
    expect(await shareProof(key)).toBe(row.proof);
    expect(await openPage(key, row.box)).toBe(row.page);
    expect(await openPage(key, await sealPage(key, '새 내용'))).toBe('새 내용');
  });

  it('refuse a wrong code and read only exact base64url', async () => {
    const wrong = await codeKeyBytes('AB12CD34EG', fromBase64url(row.linkKey)!, row.iter);
    expect(await openPage(wrong, row.box)).toBeNull();
    expect(fromBase64url('AAE')).toEqual(new Uint8Array([0, 1]));
    for (const bad of ['AA==', 'A', 'A+B/', '한글']) expect(fromBase64url(bad)).toBeNull();
  });
});
