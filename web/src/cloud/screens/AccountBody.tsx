// What the account sheet and the sign-in pages show, by the cloud phase.
import { useState } from 'preact/hooks';
import type { CloudController, CloudState } from '../cloudController';
import { failText } from '../failText';
import type { VaultController, VaultState } from '../vaultController';
import { AccountDeleteForm } from './AccountDeleteForm';
import { RecoveryKeyView } from './RecoveryKeyView';
import { SignInForm } from './SignInForm';
import { TeamSection } from './TeamSection';
import { VaultCreateForm } from './VaultCreateForm';
import { VaultOpenForms } from './VaultOpenForms';
import { VaultSavePanel } from './VaultSavePanel';

function ReadyPanel({ cloud, onSignedOut }: { cloud: CloudController; onSignedOut?: () => void }) {
  const [busy, setBusy] = useState(false);
  const [unsaved, setUnsaved] = useState<{ text: string; purge: boolean } | null>(null);
  const [message, setMessage] = useState<string | null>(null);

  async function signOut(purge: boolean, force = false) {
    if (busy) return;
    setBusy(true);
    setMessage(null);
    try {
      const result = await cloud.signOut({ purge, force });
      if (result.done) {
        setUnsaved(null);
        onSignedOut?.();
      } else setUnsaved({ text: result.unsaved, purge });
    } catch (e) {
      setMessage(failText('처리하지 못했어요.', e instanceof Error ? e.message : String(e)));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div class="ready-panel">
      <p>
        「로그아웃」은 이 기기에 설정을 남겨 두어 다음에 바로 이어 써요. 여러 사람이 쓰는 컴퓨터라면 「이 기기 설정도 지우고 로그아웃」을 눌러
        주세요.
      </p>
      {unsaved ? (
        <div class="unsaved-question" role="alertdialog" aria-labelledby="unsaved-text">
          <p id="unsaved-text" class="alert">
            {unsaved.text}
          </p>
          <div class="prompt-actions">
            <button type="button" onClick={() => setUnsaved(null)} disabled={busy}>
              취소
            </button>
            <button type="button" class="danger" onClick={() => void signOut(unsaved.purge, true)} disabled={busy}>
              그래도 로그아웃
            </button>
          </div>
        </div>
      ) : (
        <div class="prompt-actions">
          <button type="button" onClick={() => void signOut(false)} disabled={busy}>
            로그아웃
          </button>
          <button type="button" onClick={() => void signOut(true)} disabled={busy}>
            이 기기 설정도 지우고 로그아웃
          </button>
        </div>
      )}
      {message && (
        <p role="alert" class="alert">
          {message}
        </p>
      )}
    </div>
  );
}

/** The signed-in account's vault, by its phase. */
function VaultBody({ vault, state, openings }: { vault: VaultController; state: VaultState; openings: number }) {
  const p = state.phase;
  if (p.kind === 'loading') return <p>계정 보관함을 불러오는 중이에요.</p>;
  if (p.kind === 'load-failed')
    return (
      <>
        <p role="alert" class="alert">
          {failText('보관함을 불러오지 못했어요.', p.error)}
        </p>
        <div class="prompt-actions">
          <button type="button" onClick={() => void vault.retry()}>
            다시 시도
          </button>
        </div>
      </>
    );
  if (p.kind === 'new') return <VaultCreateForm vault={vault} />;
  if (p.kind === 'locked') return <VaultOpenForms vault={vault} />;
  if (p.kind === 'ready')
    return (
      <>
        <VaultSavePanel vault={vault} state={state} status={p.status} />
        <TeamSection teams={vault.teams} state={state} openings={openings} />
      </>
    );
  return null;
}

export function AccountBody(props: {
  cloud: CloudController | null;
  state: CloudState;
  vault?: VaultController | null;
  vaultState?: VaultState;
  signUp?: boolean;
  /** Counts the sheet's openings, so lists read from the server are fresh each time. */
  openings?: number;
  onSignedOut?: () => void;
  onRecoveryKeyKept?: () => void;
}) {
  const { cloud, state, vault, vaultState } = props;
  if (!cloud || state.phase === 'off') return <p>이 빌드에는 계정 기능이 없어요. 계산과 엑셀 받기는 로그인 없이 그대로 돼요.</p>;
  if (state.phase === 'checking') return <p>로그인 상태를 확인하는 중이에요.</p>;
  if (state.phase === 'signed-out') return <SignInForm cloud={cloud} signUp={props.signUp ?? false} />;
  if (vault && vaultState?.recoveryKey)
    return (
      <RecoveryKeyView
        recoveryKey={vaultState.recoveryKey}
        onDone={() => {
          vault.ackRecoveryKey();
          props.onRecoveryKeyKept?.();
        }}
      />
    );
  const kind = vaultState?.phase.kind;
  return (
    <>
      {vault && vaultState && <VaultBody vault={vault} state={vaultState} openings={props.openings ?? 0} />}
      <ReadyPanel cloud={cloud} onSignedOut={props.onSignedOut} />
      {vault && (kind === 'new' || kind === 'locked' || kind === 'ready' || kind === 'load-failed') && <AccountDeleteForm vault={vault} />}
    </>
  );
}
