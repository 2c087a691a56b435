// The owner's invitation form: the role, the e-mail the invited person signs
// in with, and, once made, the link and the one-time code to pass on.
import { useState } from 'preact/hooks';
import { errorText } from '../../core/format';
import type { TeamController } from '../teamController';
import { teamDate } from './teamDates';
import { Alert } from './useOperation';

interface Made {
  email: string;
  link: string;
  code: string;
  expiresAt: string;
}

export function TeamInviteForm({ teams, onMade }: { teams: TeamController; onMade: () => void }) {
  const [role, setRole] = useState<'staff' | 'manager'>('staff');
  const [email, setEmail] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [made, setMade] = useState<Made | null>(null);
  const [copied, setCopied] = useState<string | null>(null);

  async function submit(e: Event) {
    e.preventDefault();
    if (busy || !email.includes('@')) return;
    setBusy(true);
    setError(null);
    setCopied(null);
    try {
      const result = await teams.inviteMember(email, role);
      if ('error' in result) setError(result.error);
      else {
        setMade({ email: email.trim(), ...result });
        setEmail('');
        onMade();
      }
    } finally {
      setBusy(false);
    }
  }

  async function copy(what: '초대 링크' | '초대 코드', text: string) {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(`${what}를 복사했어요`);
    } catch (e) {
      setCopied(`복사하지 못했어요 (${errorText(e)})`);
    }
  }

  return (
    <div class="team-invite">
      <form class="vault-form" onSubmit={(e) => void submit(e)}>
        <fieldset>
          <legend>초대할 사람</legend>
          <label>
            <input type="radio" name="invite-role" checked={role === 'staff'} onChange={() => setRole('staff')} /> 실무자
          </label>
          <label>
            <input type="radio" name="invite-role" checked={role === 'manager'} onChange={() => setRole('manager')} /> 관리자 (지출 · 이익도)
          </label>
        </fieldset>
        <label for="invite-email">그 사람이 로그인할 이메일</label>
        <input id="invite-email" type="email" autoComplete="off" value={email} onInput={(e) => setEmail(e.currentTarget.value)} />
        <button type="submit" class="primary" disabled={busy || !email.includes('@')}>
          {busy ? '만드는 중' : '초대 만들기'}
        </button>
      </form>
      <Alert text={error} />
      {made && (
        <div class="team-invite-made" role="status">
          <p>
            {made.email}님 초대를 만들었어요 · {teamDate(made.expiresAt)}까지. 아래 링크와 코드를 카카오톡 등으로 보내 주세요. 코드는 지금만 보여요.
          </p>
          <p>
            <code data-testid="invite-code">{made.code}</code>
          </p>
          <input type="hidden" data-testid="invite-link" value={made.link} />
          <div class="prompt-actions">
            <button type="button" onClick={() => void copy('초대 링크', made.link)}>
              링크 복사
            </button>
            <button type="button" onClick={() => void copy('초대 코드', made.code)}>
              코드 복사
            </button>
          </div>
          {copied && <p>{copied}</p>}
          <p>
            받는 분은 이 이메일로 로그인하고(지메일이면 「구글 계정으로 계속하기」가 가장 빨라요) 보관 비밀번호를 정한 뒤 「팀에 들어가기」를 누르면 돼요.
          </p>
        </div>
      )}
    </div>
  );
}
