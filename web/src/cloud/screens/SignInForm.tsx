// The sign-in form: the providers the server offers, then an e-mail address
// and the six-digit code mailed to it. The same form signs up, since the
// first sign-in makes the account. In the desktop build a provider sign-in
// runs in the system browser and ends with a code pasted back here.
import { useRef, useState } from 'preact/hooks';
import type { CloudController } from '../cloudController';
import { PROVIDERS, type ProviderId } from '../providers';
import { useOperation } from './useOperation';

// The field keeps digits only; codes are six, a few more are let through so a paste is not cut silently.
const MAX_CODE_DIGITS = 10;
const CODE_DIGITS = 6;

export function SignInForm({ cloud, signUp }: { cloud: CloudController; signUp: boolean }) {
  const [email, setEmail] = useState('');
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [code, setCode] = useState('');
  // A provider sign-in that ended badly on its way back is told here once.
  const { busy, message, setMessage, run } = useOperation(() => {
    const notice = cloud.notice ?? null;
    if (notice) cloud.notice = null;
    return notice;
  });
  // The provider whose browser sign-in the desktop window waits for.
  const [opened, setOpened] = useState<ProviderId | null>(null);
  const [pasted, setPasted] = useState('');
  const codeField = useRef<HTMLInputElement>(null);
  const emailField = useRef<HTMLInputElement>(null);

  async function send(e: Event) {
    e.preventDefault();
    const address = email.trim();
    if (!address.includes('@')) return;
    if ((await run(() => cloud.sendCode(address))) === null) {
      setSentTo(address);
      setCode('');
      requestAnimationFrame(() => codeField.current?.focus());
    }
  }

  async function verify(e: Event) {
    e.preventDefault();
    if (!sentTo || code.length < CODE_DIGITS) return;
    await run(() => cloud.verifyCode(sentTo, code));
  }

  async function startProvider(id: ProviderId) {
    if (!cloud.desktop) return void (await run(() => cloud.social(id)));
    if ((await run(() => cloud.oauthDesktop(id))) === null) setOpened(id);
  }

  async function finishDesktop(e: Event) {
    e.preventDefault();
    if (!pasted.trim()) return;
    await run(() => cloud.finishDesktopLogin(pasted));
  }

  // The extra providers first, then Google.
  const providers: ProviderId[] = [...(cloud.socials ?? []), ...(cloud.canGoogle ? (['google'] as const) : [])];
  const names = providers.map((id) => PROVIDERS[id].name).join(' · ');
  const intro = signUp
    ? `비밀번호를 따로 만들지 않아요. ${providers.length ? `${names} 계정이나 ` : ''}이메일 코드로 바로 가입해요.`
    : '로그인하면 크루 · 요율 · 계좌 · 정산 기록이 내 계정에 저장돼요. 로그인 없이도 계산은 되지만 창을 닫으면 사라져요.';
  const showProviders = providers.length > 0 && sentTo === null;

  return (
    <div class="sign-in">
      <p>{intro}</p>
      {showProviders && !cloud.desktop && cloud.holdsWork?.() && (
        <p class="notice">
          {names} 로그인은 이 사이트를 잠시 떠났다 돌아와서, 지금 올린 파일과 설정이 비워져요. 하던 화면을 이어 가려면 아래 이메일 코드로 로그인해 주세요.
        </p>
      )}
      {showProviders && (
        <div class="provider-buttons">
          {providers.map((id) => (
            <button key={id} type="button" class={`provider provider-${id}`} disabled={busy} onClick={() => void startProvider(id)}>
              {opened === id ? `${PROVIDERS[id].name} 브라우저 다시 열기` : PROVIDERS[id].label}
            </button>
          ))}
        </div>
      )}
      {showProviders && opened && (
        <form class="sign-in-form" onSubmit={finishDesktop}>
          <p>브라우저에서 {PROVIDERS[opened].name}로 로그인하면 코드가 나와요. 「코드 복사」를 누르고 여기에 붙여 넣어 주세요.</p>
          <label for="sign-in-desktop-code">브라우저에 나온 코드</label>
          <input id="sign-in-desktop-code" autoComplete="off" spellcheck={false} value={pasted} onInput={(e) => setPasted(e.currentTarget.value)} />
          <button type="submit" class="primary" disabled={busy || !pasted.trim()}>
            {busy ? '확인하는 중' : '로그인'}
          </button>
        </form>
      )}
      {showProviders && <p class="sign-in-or">또는 이메일로 코드 받기</p>}
      {sentTo === null ? (
        <form class="sign-in-form" onSubmit={send}>
          <label for="sign-in-email">이메일</label>
          <input
            id="sign-in-email"
            ref={emailField}
            type="email"
            autoComplete="email"
            value={email}
            onInput={(e) => setEmail(e.currentTarget.value)}
          />
          <button type="submit" class="primary" disabled={busy || !email.includes('@')}>
            {busy ? '보내는 중' : '코드 받기'}
          </button>
        </form>
      ) : (
        <form class="sign-in-form" onSubmit={verify}>
          <label for="sign-in-code">{sentTo}로 보낸 6자리 코드</label>
          <input
            id="sign-in-code"
            ref={codeField}
            inputMode="numeric"
            autoComplete="one-time-code"
            value={code}
            onInput={(e) => {
              const digits = e.currentTarget.value.replace(/\D/g, '').slice(0, MAX_CODE_DIGITS);
              e.currentTarget.value = digits;
              setCode(digits);
            }}
          />
          <button type="submit" class="primary" disabled={busy || code.length < CODE_DIGITS}>
            {busy ? '확인하는 중' : signUp ? '가입하기' : '로그인'}
          </button>
          <button
            type="button"
            class="link-button"
            onClick={() => {
              setSentTo(null);
              setCode('');
              setMessage(null);
              requestAnimationFrame(() => emailField.current?.focus());
            }}
          >
            다른 이메일로
          </button>
        </form>
      )}
      {message && (
        <p role="alert" class="alert">
          {message}
        </p>
      )}
    </div>
  );
}
