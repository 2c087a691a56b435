import { beforeAll, describe, expect, it } from 'vitest';
import { createShareLinks } from '../../src/cloud/shareLinks';
import { loadTestCore } from './coreSetup';

type Sent = { path: string; body: any };

function links(answers: Record<string, unknown>, state = { vaultOpen: true, signedIn: true }) {
  const sent: Sent[] = [];
  const request = async <T>(path: string, body: unknown): Promise<T> => {
    sent.push({ path, body });
    const answer = answers[path];
    if (answer instanceof Error) throw answer;
    return answer as T;
  };
  return { sent, links: createShareLinks({ request, vaultOpen: () => state.vaultOpen, signedIn: () => state.signedIn }) };
}

const ID = '0f8fad5b-d9cb-469f-a165-70867728950e';

beforeAll(() => loadTestCore());

describe('agency links from the operator', () => {
  it('sends only the sealed page, the descriptor, the days and the proof; the keys stay here', async () => {
    const { sent, links: l } = links({ '/api/db/shares/insert': [{ id: ID, expires_at: '2026-11-04T03:00:00.000Z' }] });
    const made = await l.createShareLink('<p>달엔터 정산서</p>', ' AB12 CD34 EF ', 30, 'https://crew.example');
    if ('error' in made) throw new Error(made.error);
    expect(made.url).toBe(`https://crew.example/?s=${ID}#k=${made.linkKey}`);
    expect(made.expiresAt).toBe('2026-11-04T03:00:00.000Z');
    expect(Object.keys(sent[0].body).sort()).toEqual(['ciphertext', 'days', 'kdf', 'proof']);
    expect(sent[0].body.kdf).toEqual({ alg: 'PBKDF2-SHA256', iter: 300000 });
    const wire = JSON.stringify(sent);
    for (const secret of [made.linkKey, made.contentKey, 'AB12', '달엔터']) expect(wire).not.toContain(secret);
  });

  it.each([
    ['a revoke that removed nothing', { '/api/db/shares/delete': [] }, /^링크를 끊지 못했어요\. 서버에서 지운 링크가 없어요/],
    ['a revoke the server refused', { '/api/db/shares/delete': new Error('Failed to fetch') }, /^링크를 끊지 못했어요\. 인터넷에 연결되지 않았어요\./],
    ['a revoke of this id', { '/api/db/shares/delete': [{ id: ID }] }, null],
  ])('%s', async (_, answers, text) => {
    const result = await links(answers).links.removeShareLink(ID);
    if (text) expect(result).toMatch(text);
    else expect(result).toBeNull();
  });

  it('refreshes as saved or gone, and refuses while the vault is closed or the key is not 32 bytes', async () => {
    const key = 'A'.repeat(43);
    expect(await links({ '/api/db/shares/update': [{ id: ID }] }).links.refreshShareLink(ID, 'p', key)).toBe('saved');
    expect(await links({ '/api/db/shares/update': [] }).links.refreshShareLink(ID, 'p', key)).toBe('gone');
    expect(await links({}).links.refreshShareLink(ID, 'p', 'A'.repeat(40))).toEqual({ error: '링크 열쇠가 맞지 않아요. 이 링크는 끊고 새로 만들어 주세요' });
    const closed = links({}, { vaultOpen: false, signedIn: true });
    expect(await closed.links.refreshShareLink(ID, 'p', key)).toEqual({ error: '로그인하고 보관함을 열면 바꿀 수 있어요' });
    expect(await closed.links.createShareLink('p', 'AB12CD34EF', 30, 'https://x')).toEqual({ error: '로그인하고 보관함을 열면 만들 수 있어요' });
    expect(closed.sent).toEqual([]);
    expect(await links({}, { vaultOpen: false, signedIn: false }).links.removeShareLink(ID)).toBe('로그인이 풀렸어요. 다시 로그인해 주세요');
  });
});
