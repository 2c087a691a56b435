// The open vault's saving state: the status text, a retry after a failed
// write, the conflict choice, and the backup of the side a choice discarded.
import type { SaverStatus } from '../autosaver';
import { saveStatusText } from '../saveStatus';
import type { VaultController, VaultState } from '../vaultController';
import { Alert, useOperation } from './useOperation';

const localTime = (at: string) => new Date(at).toLocaleString('ko-KR');

export function VaultSavePanel({ vault, state, status }: { vault: VaultController; state: VaultState; status: SaverStatus }) {
  const { busy, message, run } = useOperation();
  const { text } = saveStatusText(status, state.team !== null);
  const backup = state.backup;
  return (
    <div class="vault-status">
      {state.notice && (
        <div class="notice">
          <p>{state.notice}</p>
          <button type="button" onClick={() => vault.ackNotice()}>
            확인
          </button>
        </div>
      )}
      {text && (
        <p role="status" data-testid="save-status">
          {text}
        </p>
      )}
      {status.kind === 'error' && (
        <div class="prompt-actions">
          <button type="button" disabled={busy} onClick={() => void run(() => vault.retry())}>
            다시 저장
          </button>
        </div>
      )}
      {status.kind === 'conflict' && (
        <div class="prompt-actions">
          <button type="button" disabled={busy} onClick={() => void run(() => vault.takeServer())}>
            계정 것 불러오기
          </button>
          <button type="button" disabled={busy} onClick={() => void run(() => vault.keepMine())}>
            이 기기 것으로 덮어쓰기
          </button>
        </div>
      )}
      <Alert text={message} />
      {backup && (
        <div class="vault-backup">
          <p>
            {backup.side === 'server' ? '덮어쓴 계정 쪽 설정' : '바꾸기 전 이 기기 설정'}을 이 기기에 하나 남겨 두었어요 ({localTime(backup.at)}).
            7일 동안 되돌릴 수 있어요.
          </p>
          <div class="prompt-actions">
            <button type="button" disabled={busy} onClick={() => void run(() => vault.restoreBackup())}>
              남겨 둔 설정으로 되돌리기
            </button>
            <button type="button" disabled={busy} onClick={() => vault.dismissBackup()}>
              남겨 둔 설정 지우기
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
