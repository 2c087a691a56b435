// The invitations waiting for this account: each with its own code field,
// prefilled from the link the window was opened with.
import { useEffect, useState } from 'preact/hooks';
import { ROLE_LABELS, readPendingInvite, type IncomingInvite, type TeamController } from '../teamController';
import { isInviteCode } from '../teamCrypto';
import { teamDate } from './teamDates';
import { Alert, useOperation } from './useOperation';

function JoinForm({ invite, teams, prefill }: { invite: IncomingInvite; teams: TeamController; prefill: string }) {
  const [code, setCode] = useState(prefill);
  // A link opened while the sheet was already drawn fills an empty field.
  useEffect(() => {
    if (prefill) setCode((typed) => typed || prefill);
  }, [prefill]);
  const { busy, message, run } = useOperation();
  const valid = isInviteCode(code);
  const fieldId = `join-code-${invite.id}`;
  return (
    <li class="team-incoming">
      <p>
        {invite.owner_email}님이 {ROLE_LABELS[invite.role]}로 초대했어요 · {teamDate(invite.expires_at)}까지
      </p>
      <p>들어가면 이 기기의 설정이 팀 설정으로 바뀌어요. 지금 설정은 계정에 남아 있다가 팀에서 나오면 돌아와요.</p>
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (valid) void run(() => teams.joinTeam(invite.id, code));
        }}
      >
        <label for={fieldId}>받은 초대 코드</label>
        <input id={fieldId} autoComplete="off" spellcheck={false} placeholder="XXXX-XXXX-…" value={code} onInput={(e) => setCode(e.currentTarget.value)} />
        <button type="submit" class="primary" disabled={busy || !valid}>
          {busy ? '들어가는 중' : '팀에 들어가기'}
        </button>
      </form>
      <Alert text={message} />
    </li>
  );
}

export function TeamJoinList({ teams, openings }: { teams: TeamController; openings: number }) {
  const [invites, setInvites] = useState<IncomingInvite[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const pending = readPendingInvite();
  useEffect(() => {
    let live = true;
    void teams.incomingInvites().then((r) => {
      if (!live) return;
      if (Array.isArray(r)) {
        setError(null);
        setInvites(r);
      } else setError(r.error);
    });
    return () => {
      live = false;
    };
  }, [teams, openings]);
  const unmatched = pending && invites && !invites.some((i) => i.id === pending.id);
  return (
    <>
      <Alert text={error} />
      {unmatched && (
        <p role="alert" class="alert">
          초대 링크로 열었는데 이 계정(이메일)으로 온 초대가 없어요. 초대받은 이메일로 로그인했는지, 기간(7일)이 지나지 않았는지 확인해 주세요.
        </p>
      )}
      {invites && invites.length > 0 && (
        <ul class="team-incoming-list" aria-label="받은 초대">
          {invites.map((i) => (
            <JoinForm key={i.id} invite={i} teams={teams} prefill={pending?.id === i.id ? pending.code : ''} />
          ))}
        </ul>
      )}
    </>
  );
}
