// The team section of the account sheet: the roster and the owner's
// management, the invitation form, joining, leaving and deleting, and the
// way out of a team whose keys no longer open.
import { useEffect, useState } from 'preact/hooks';
import { InlineConfirm } from '../../settle/widgets/InlineConfirm';
import { ROLE_LABELS, type SentInvite, type TeamController, type TeamMember, type TeamRef } from '../teamController';
import type { VaultState } from '../vaultController';
import { TeamDeleteForm } from './TeamDeleteForm';
import { TeamInviteForm } from './TeamInviteForm';
import { TeamJoinList } from './TeamJoinList';
import { teamDate } from './teamDates';
import { TeamWritesList } from './TeamWritesList';
import { Alert, useOperation } from './useOperation';

type Ask = { kind: 'demote' | 'remove'; member: TeamMember } | { kind: 'leave' } | { kind: 'create' } | null;

function useRoster(teams: TeamController, team: TeamRef | null, openings: number) {
  const [roster, setRoster] = useState<{ members: TeamMember[]; invites: SentInvite[] } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    if (!team) return setRoster(null);
    let live = true;
    void teams.teamRoster().then((r) => {
      if (!live) return;
      if ('error' in r) setError(r.error);
      else {
        setError(null);
        setRoster(r);
      }
    });
    return () => {
      live = false;
    };
  }, [teams, team?.id, team?.role, round, openings]);
  return { roster, error, reload: () => setRound((n) => n + 1) };
}

function LeaveButton({ onAsk }: { onAsk: () => void }) {
  return (
    <div class="prompt-actions">
      <button type="button" onClick={onAsk}>
        팀에서 나가기
      </button>
    </div>
  );
}

export function TeamSection({ teams, state, openings }: { teams: TeamController; state: VaultState; openings: number }) {
  const team = state.team;
  const lost = state.lostTeam;
  const { roster, error, reload } = useRoster(teams, team, openings);
  const [ask, setAsk] = useState<Ask>(null);
  const { busy, message, run } = useOperation();
  const owner = team?.role === 'owner';
  // A save of this window adds a line to the team's saves.
  const savedAt = state.phase.kind === 'ready' && state.phase.status.kind === 'saved' ? state.phase.status.at : '';

  async function act(op: () => Promise<string | null>) {
    setAsk(null);
    await run(op);
    reload();
  }

  const askView =
    ask?.kind === 'demote' ? (
      <InlineConfirm
        text={`${ask.member.email}님을 실무자로 내리면 운영 지출 · 이익을 더 못 봐요`}
        confirmLabel="실무자로 내리기"
        onConfirm={() => void act(() => teams.demote(ask.member.user_id))}
        onCancel={() => setAsk(null)}
      />
    ) : ask?.kind === 'remove' ? (
      <InlineConfirm
        text={`${ask.member.email}님을 팀에서 내보내면 팀 설정을 더 못 열어요`}
        confirmLabel="내보내기"
        onConfirm={() => void act(() => teams.removeFromTeam(ask.member.user_id))}
        onCancel={() => setAsk(null)}
      />
    ) : ask?.kind === 'leave' ? (
      <InlineConfirm
        text="팀에서 나가면 팀 설정을 더 못 열고, 팀에 들어가기 전 설정으로 돌아와요"
        confirmLabel="나가기"
        onConfirm={() => void act(() => teams.leaveTeam())}
        onCancel={() => setAsk(null)}
      />
    ) : null;

  return (
    <section class="team-section" aria-labelledby="team-heading">
      <h3 id="team-heading">팀 {team && `· 내 역할 ${ROLE_LABELS[team.role]}`}</h3>
      {team ? (
        <>
          <p>
            {team.role === 'staff'
              ? '실무자는 지급 계산 · 이체 목록은 같이 쓰고, 운영 지출 · 회사 이익은 볼 수 없어요.'
              : '대표 · 관리자는 운영 지출 · 이익까지 봐요. 실무자에게는 그 부분이 잠겨 있어요.'}
          </p>
          <Alert text={error} />
          {roster && <h4 id="team-people">팀 사람</h4>}
          {roster && (
            <ul class="team-roster" aria-labelledby="team-people">
              {roster.members.map((m) => (
                <li key={m.user_id}>
                  <span>{m.email}</span> <span class="badge">{ROLE_LABELS[m.role]}</span>
                  {owner && m.role !== 'owner' && (
                    <span class="team-member-actions">
                      {m.role === 'manager' && (
                        <button type="button" disabled={busy} aria-label={`${m.email} 실무자로`} onClick={() => setAsk({ kind: 'demote', member: m })}>
                          실무자로
                        </button>
                      )}
                      <button type="button" disabled={busy} aria-label={`${m.email} 내보내기`} onClick={() => setAsk({ kind: 'remove', member: m })}>
                        내보내기
                      </button>
                    </span>
                  )}
                </li>
              ))}
            </ul>
          )}
          <TeamWritesList teams={teams} teamId={team.id} freshness={`${openings}|${savedAt}`} />
          {owner && roster && roster.invites.length > 0 && <h4 id="team-sent">보낸 초대</h4>}
          {owner && roster && roster.invites.length > 0 && (
            <ul class="team-invites" aria-labelledby="team-sent">
              {roster.invites.map((i) => (
                <li key={i.id}>
                  <span>{i.email}</span>{' '}
                  <span>
                    {ROLE_LABELS[i.role]} 초대 · {teamDate(i.expires_at)}까지
                  </span>{' '}
                  <button type="button" disabled={busy} aria-label={`${i.email} 초대 거두기`} onClick={() => void act(() => teams.cancelInvite(i.id))}>
                    거두기
                  </button>
                </li>
              ))}
            </ul>
          )}
          {owner && roster?.members.some((m) => m.role === 'staff') && (
            <p>실무자를 관리자로 올리려면 내보낸 뒤 관리자로 다시 초대해 주세요. 관리자 열쇠는 초대로만 건넬 수 있어요.</p>
          )}
          {askView}
          <Alert text={message} />
          {owner ? (
            <>
              <TeamInviteForm teams={teams} onMade={reload} />
              <TeamDeleteForm teams={teams} onDone={reload} />
            </>
          ) : (
            !ask && <LeaveButton onAsk={() => setAsk({ kind: 'leave' })} />
          )}
        </>
      ) : lost ? (
        <>
          <p>팀 열쇠를 열 수 없어 팀 전 설정으로 열었어요. 보관함을 새로 만들면 생기는 일이에요.</p>
          {lost.role === 'owner' ? (
            <TeamDeleteForm teams={teams} onDone={reload} />
          ) : (
            <>
              <TeamJoinList teams={teams} openings={openings} />
              {askView}
              <Alert text={message} />
              {!ask && <LeaveButton onAsk={() => setAsk({ kind: 'leave' })} />}
            </>
          )}
        </>
      ) : (
        <>
          <TeamJoinList teams={teams} openings={openings} />
          <p>
            대표 계정으로 팀을 만들고 실무자를 초대할 수 있어요. 실무자는 지급 계산은 같이 하지만 운영 지출 · 이익은 볼 수 없어요. 그 부분은 대표 열쇠로
            따로 잠가요.
          </p>
          {ask?.kind === 'create' ? (
            <InlineConfirm
              text="지금 이 기기의 설정(작업공간 전부)으로 팀을 만들어요. 이후 고친 내용은 팀에 저장돼요"
              confirmLabel="팀 만들기"
              onConfirm={() => void act(() => teams.createTeam())}
              onCancel={() => setAsk(null)}
            />
          ) : (
            <div class="prompt-actions">
              <button type="button" disabled={busy} onClick={() => setAsk({ kind: 'create' })}>
                {busy ? '만드는 중' : '팀 만들기 (대표)'}
              </button>
            </div>
          )}
          <Alert text={message} />
        </>
      )}
    </section>
  );
}
