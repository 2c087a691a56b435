// Deleting the team: only after the word is typed.
import { useState } from 'preact/hooks';
import type { TeamController } from '../teamController';
import { confirmed } from './WordConfirmForm';
import { Alert, useOperation } from './useOperation';

const WORD = '지우기';

export function TeamDeleteForm({ teams, onDone }: { teams: TeamController; onDone: () => void }) {
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState('');
  const { busy, message, setMessage, run } = useOperation();
  if (!open)
    return (
      <>
        <div class="prompt-actions">
          <button type="button" class="danger" onClick={() => setOpen(true)}>
            팀 지우기
          </button>
        </div>
        <Alert text={message} />
      </>
    );
  return (
    <form
      class="vault-form team-delete"
      onSubmit={(e) => {
        e.preventDefault();
        if (!confirmed(typed, WORD)) return;
        void run(() => teams.deleteTeam()).then((m) => {
          if (m === null) {
            setOpen(false);
            setTyped('');
          }
          onDone();
        });
      }}
    >
      <p>팀을 지우면 팀 사람들은 팀 설정을 더 못 열어요. 지금 설정은 대표 계정에 그대로 남아요.</p>
      <label for="team-delete-word">지우려면 「{WORD}」라고 쳐 주세요</label>
      <input id="team-delete-word" autoComplete="off" value={typed} onInput={(e) => setTyped(e.currentTarget.value)} />
      <div class="prompt-actions">
        <button type="submit" class="danger" disabled={busy || !confirmed(typed, WORD)}>
          {busy ? '지우는 중' : '팀 지우기'}
        </button>
        <button
          type="button"
          onClick={() => {
            setOpen(false);
            setTyped('');
            setMessage(null);
          }}
        >
          취소
        </button>
      </div>
      <Alert text={message} />
    </form>
  );
}
