// The sign-in and sign-up pages of the website.
import { useEffect, useRef } from 'preact/hooks';
import { focusAfterNavigation, navigate } from '../../app/navigation';
import { Link } from '../../app/Link';
import { paths } from '../../app/routes';
import { accountHeading, useCloud } from '../cloudContext';
import { AccountBody } from './AccountBody';

const BENEFITS = ['내 계정에 저장', '어느 기기에서나', '팀으로', '회사 확인 링크', 'AI 도우미(베타)'];

export function AuthPage({ mode }: { mode: 'login' | 'signup' }) {
  const { cloud, state } = useCloud();
  const signUp = mode === 'signup';
  const word = signUp ? '회원가입' : '로그인';
  const heading = useRef<HTMLHeadingElement>(null);

  useEffect(() => {
    document.title = signUp ? '회원가입 · Tallybird' : '로그인 · Tallybird';
    const description = document.querySelector('meta[name="description"]');
    description?.setAttribute(
      'content',
      signUp ? '비밀번호 없이 구글 계정이나 이메일 코드로 Tallybird에 가입해요.' : '이메일 6자리 코드나 구글 계정으로 Tallybird에 로그인해요.',
    );
  }, [signUp]);
  useEffect(() => focusAfterNavigation(heading.current), [mode]);
  // Signed in: on to my page.
  useEffect(() => {
    if (state.phase === 'ready') navigate(paths.my());
  }, [state.phase]);

  const title = state.phase === 'checking' || state.phase === 'off' ? word : accountHeading(state, word);
  return (
    <div class="auth-page">
      <section>
        <h1 ref={heading} tabIndex={-1}>
          {title}
        </h1>
        {state.account && <p class="account-email">{state.account.email}</p>}
        <AccountBody cloud={cloud} state={state} signUp={signUp} />
        {state.phase === 'signed-out' &&
          (signUp ? (
            <p>
              이미 가입했나요? <Link href="/login">로그인</Link>
            </p>
          ) : (
            <p>
              처음이세요? <Link href="/signup">회원가입</Link>
            </p>
          ))}
        {state.phase === 'signed-out' && signUp && (
          <p>
            가입하면 <Link href={paths.page('terms')}>이용약관</Link>과 <a href="/privacy.html">개인정보 처리방침</a>을 따라요.
          </p>
        )}
        {state.phase === 'ready' && (
          <button type="button" class="primary" onClick={() => navigate(paths.my())}>
            마이페이지 보기
          </button>
        )}
      </section>
      {state.phase === 'signed-out' && (
        <aside class="auth-side" aria-labelledby="auth-side-title">
          <h2 id="auth-side-title">{signUp ? '가입하면 이런 걸 더 해요' : '로그인하면'}</h2>
          <ul>
            {BENEFITS.map((b) => (
              <li key={b}>{b}</li>
            ))}
          </ul>
          <p>가입하지 않아도 계산과 엑셀 받기는 그대로 돼요(창을 닫으면 사라져요). 후원 파일은 어느 쪽이든 서버에 올리지 않아요.</p>
        </aside>
      )}
    </div>
  );
}
