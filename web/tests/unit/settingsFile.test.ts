import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { openSettings, sealSettings } from '../../src/cloud/settingsFile';
import { loadTestCore } from './coreSetup';

const PASSWORD = '정산 설정 비밀번호 2026';
const BUNDLE = '{"v":2,"active":"a","list":[{"id":"a","name":"기본"},{"id":"b","name":"B팀"}],"states":{}}';
const byCli = readFileSync(resolve(import.meta.dirname, '../../../tests/fixtures/cloud/settings_sealed_by_cli.json'), 'utf8');

function withField(text: string, change: (file: Record<string, any>) => void): string {
  const file = JSON.parse(text);
  change(file);
  return JSON.stringify(file);
}

beforeAll(() => loadTestCore());

describe('settings file in the page', () => {
  it('opens a file the CLI sealed, with the password typed composed or decomposed', async () => {
    expect(await openSettings(byCli, PASSWORD)).toEqual({ bundle: BUNDLE });
    expect(await openSettings(byCli, PASSWORD.normalize('NFD'))).toEqual({ bundle: BUNDLE });
  });

  it('writes the fixed fields and opens its own file back', async () => {
    const sealed = await sealSettings(BUNDLE, PASSWORD.normalize('NFD'), '2026-12-15', new Date('2026-12-15T09:30:00Z'));
    if (!('text' in sealed)) throw new Error(sealed.error);
    expect(sealed.name).toBe('정산설정_2026-12-15.json');
    const file = JSON.parse(sealed.text);
    expect(Object.keys(file)).toEqual(['app', 'type', 'v', 'madeAt', 'workspaces', 'kdf', 'ciphertext']);
    expect([file.madeAt, file.workspaces, file.kdf.iter]).toEqual(['2026-12-15T09:30:00.000Z', 2, 600000]);
    expect(await openSettings(sealed.text, PASSWORD)).toEqual({ bundle: BUNDLE });
  });

  it.each([
    ['a wrong password', byCli, '다른 비밀번호 12345', '비밀번호가 맞지 않아요'],
    [
      'a tampered ciphertext',
      withField(byCli, (f) => (f.ciphertext = f.ciphertext.slice(0, 40) + (f.ciphertext[40] === 'A' ? 'B' : 'A') + f.ciphertext.slice(41))),
      PASSWORD,
      '비밀번호가 맞지 않아요',
    ],
    [
      '999 iterations',
      withField(byCli, (f) => (f.kdf.iter = 999)),
      PASSWORD,
      '파일을 읽지 못했어요. 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)',
    ],
    ['a cut file', byCli.slice(0, 100), PASSWORD, '파일을 읽지 못했어요. 원래 오류: 파일이 중간에 끊겼어요'],
    ["another program's JSON", '{"name":"x"}', PASSWORD, 'Tallybird 설정 파일이 아니에요'],
  ])('%s', async (_, text, password, error) => {
    expect(await openSettings(text, password)).toEqual({ error });
  });

  it('refuses a password under ten characters before sealing', async () => {
    expect(await sealSettings(BUNDLE, '123456789', '2026-12-15', new Date())).toEqual({ error: '10자 이상으로 정해 주세요' });
  });
});
