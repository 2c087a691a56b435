// The sign-in form: an e-mail address, then the six-digit code mailed to it.
// The same form signs up, since the first sign-in makes the account.
import { useRef, useState } from 'preact/hooks';
import type { CloudController } from '../cloudController';
import { Alert, useOperation } from './useOperation';

// The field keeps digits only; codes are six, a few more are let through so a paste is not cut silently.
const MAX_CODE_DIGITS = 10;
const CODE_DIGITS = 6;

export function SignInForm({ cloud, signUp }: { cloud: CloudController; signUp: boolean }) {
  const [email, setEmail] = useState('');
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const { busy, message, setMessage, run } = useOperation();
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

  const intro = signUp
    ? '비밀번호를 따로 만들지 않아요. 이메일 코드로 바로 가입해요.'
    : '로그인하면 크루 · 요율 · 계좌 · 정산 기록이 내 계정에 저장돼요. 로그인 없이도 계산은 되지만 창을 닫으면 사라져요.';

  return (
    <div class="sign-in">
      <p>{intro}</p>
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
      <Alert text={message} />
    </div>
  );
}
