import { beforeEach, describe, expect, it } from 'vitest';
import { createAuthClient } from '../../src/cloud/authClient';
import { createCloudController, displayEmail } from '../../src/cloud/cloudController';
import { createMemberStore } from '../../src/cloud/memberStore';

function fetchAnswering(answer: () => Response | Error) {
  return (async () => {
    const a = answer();
    if (a instanceof Error) throw a;
    return a;
  }) as unknown as typeof fetch;
}

const refusal = (code: string, status = 400) => () => new Response(JSON.stringify({ message: 'm', code }), { status });

function controller(answer: () => Response | Error, localUnsaved = false) {
  const auth = createAuthClient({ storage: localStorage, fetch: fetchAnswering(answer), setTimer: () => 0, clearTimer: () => undefined });
  const members = createMemberStore(localStorage, null);
  return { cloud: createCloudController({ auth, members, storage: localStorage, localUnsaved: () => localUnsaved }), members };
}

beforeEach(() => localStorage.clear());

describe('code refusals are told apart', () => {
  it.each([
    [refusal('otp_invalid'), '코드가 맞지 않거나 시간이 지났어요. 원래 오류: 코드가 맞지 않아요 (m)'],
    [refusal('otp_expired'), '코드가 맞지 않거나 시간이 지났어요. 원래 오류: 코드의 10분이 지났어요. 코드를 다시 받아 주세요 (m)'],
    [refusal('otp_used'), '코드가 맞지 않거나 시간이 지났어요. 원래 오류: 이미 쓴 코드예요. 코드를 다시 받아 주세요 (m)'],
    [refusal('otp_attempts'), '코드가 맞지 않거나 시간이 지났어요. 원래 오류: 5번 틀려서 이 코드는 더 쓸 수 없어요. 코드를 다시 받아 주세요 (m)'],
    [() => new TypeError('Failed to fetch'), '코드를 확인하지 못했어요. 인터넷에 연결되지 않았어요. 연결을 확인하고 다시 해 주세요. 원래 오류: Failed to fetch'],
  ])('%#', async (answer, text) => {
    expect(await controller(answer).cloud.verifyCode('a@crew.kr', '123456')).toBe(text);
  });

  it('a throttled send says to wait', async () => {
    const { cloud } = controller(refusal('over_email_send_rate_limit', 429));
    expect(await cloud.sendCode('a@crew.kr')).toBe('코드를 보내지 못했어요. 원래 오류: 잠시 뒤에 다시 받아 주세요 (m)');
  });

  it('a build without a backend says so', async () => {
    const cloud = createCloudController({ auth: null, members: createMemberStore(localStorage, null) });
    expect(cloud.state.phase).toBe('off');
    expect(await cloud.sendCode('a@crew.kr')).toBe('계정 서버가 없는 빌드예요');
  });
});

describe('sign-out', () => {
  const session = { access_token: 'a', refresh_token: 'r', expires_at: 4102444800, user: { id: 'u1', email: 'a@crew.kr' } };
  const ok = () => new Response('{}', { status: 200 });

  it('pushes unsaved books first and asks instead of dropping what could not be pushed', async () => {
    localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
    const { cloud } = controller(ok);
    await cloud.start();
    let pushed = 0;
    cloud.addSaver({ flush: async () => (++pushed, false), stop: () => undefined });
    const asked = await cloud.signOut();
    expect(asked.done).toBe(false);
    expect(pushed).toBe(1);
    expect(cloud.state.phase).toBe('ready');
    expect(localStorage.getItem('sb-tallybird-auth-token')).not.toBeNull();
    expect((await cloud.signOut({ force: true })).done).toBe(true);
    expect(cloud.state.phase).toBe('signed-out');
  });

  it('asks when a dirty marker of this member remains, and keeps the marker so the next sign-in sees newer local work', async () => {
    localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
    localStorage.setItem('tallybird:vault-dirty:u1', '1');
    localStorage.setItem('tallybird:vault-key:u1', 'k');
    localStorage.setItem('tallybird:vault-key:u2', 'k');
    const { cloud } = controller(ok);
    await cloud.start();
    expect((await cloud.signOut()).done).toBe(false);
    expect((await cloud.signOut({ force: true })).done).toBe(true);
    expect(localStorage.getItem('tallybird:vault-dirty:u1')).toBe('1');
    expect(Object.keys(localStorage).filter((k) => k.startsWith('tallybird:vault-key:'))).toEqual([]);
  });

  it('with purge leaves no key of that member and no vault key of any account', async () => {
    localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
    for (const k of ['tallybird:payout:v1@u1', 'tb.tools.slip.payer.v1@u1', 'tallybird:vault-dirty:u1', 'tallybird:vault-key:u2', 'tallybird:payout:v1@u2'])
      localStorage.setItem(k, 'x');
    const { cloud } = controller(ok, true);
    await cloud.start();
    expect((await cloud.signOut({ purge: true, force: true })).done).toBe(true);
    expect(Object.keys(localStorage)).toEqual(['tallybird:payout:v1@u2']);
  });

  it('a window whose latest settings could not be stored asks before a plain sign-out', async () => {
    localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
    const { cloud } = controller(ok, true);
    await cloud.start();
    expect(await cloud.signOut()).toMatchObject({ done: false });
  });
});

describe('display e-mail', () => {
  it.each([
    ['a@crew.kr', 'custom:kakao', 'a@crew.kr'],
    [null, 'custom:kakao', '카카오 계정'],
    ['', 'custom:naver', '네이버 계정'],
    [null, 'google', '이메일 없는 계정'],
  ])('%s %s → %s', (email, provider, shown) => {
    expect(displayEmail(email, provider)).toBe(shown);
  });
});

describe('a sign-in made in another window of this browser', () => {
  const session = { access_token: 'a', refresh_token: 'r', expires_at: 4102444800, user: { id: 'u1', email: 'a@crew.kr' } };
  const tell = () => window.dispatchEvent(new StorageEvent('storage', { key: 'sb-tallybird-auth-token', storageArea: localStorage }));

  it('is followed here and said to come from there; one made here is not', async () => {
    const { cloud } = controller(() => new Response(JSON.stringify(session), { status: 200 }));
    await cloud.start();
    expect(cloud.state.phase).toBe('signed-out');
    localStorage.setItem('sb-tallybird-auth-token', JSON.stringify(session));
    tell();
    expect(cloud.state).toMatchObject({ phase: 'ready', account: { id: 'u1' }, fromOtherWindow: true });
    localStorage.removeItem('sb-tallybird-auth-token');
    tell();
    expect(cloud.state.phase).toBe('signed-out');
    expect(await cloud.verifyCode('a@crew.kr', '123456')).toBeNull();
    expect(cloud.state).toMatchObject({ phase: 'ready', account: { id: 'u1' } });
    expect(cloud.state.fromOtherWindow).toBeUndefined();
  });
});
