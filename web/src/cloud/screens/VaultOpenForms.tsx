// Opening a locked vault: by password, by recovery key with a new password,
// or, with both lost, deleting it after a typed confirmation.
import { useState } from 'preact/hooks';
import type { VaultController } from '../vaultController';
import { usePasswordPair } from './PasswordPair';
import { Alert, useOperation } from './useOperation';

const RESET_WORD = '지우기';

/** The typed confirmation: spaces around the word are forgiven, a run of them inside counts as one. */
export function confirmed(typed: string, word: string): boolean {
  return typed.normalize('NFC').trim().replace(/\s+/g, ' ') === word;
}

function ByPassword({ vault, onForgot }: { vault: VaultController; onForgot: () => void }) {
  const [password, setPassword] = useState('');
  const { busy, message, run } = useOperation();
  return (
    <>
      <p>계정에 보관함이 있어요. 열면 계정의 설정으로 바뀌어요.</p>
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (password) void run(() => vault.unlock(password));
        }}
      >
        <label for="vault-password">보관 비밀번호</label>
        <input id="vault-password" type="password" autoComplete="current-password" value={password} onInput={(e) => setPassword(e.currentTarget.value)} />
        <button type="submit" class="primary" disabled={busy || !password}>
          {busy ? '여는 중' : '열기'}
        </button>
      </form>
      <Alert text={message} />
      <button type="button" class="link-button" onClick={onForgot}>
        비밀번호를 잊었어요 (복구 키로 열기)
      </button>
    </>
  );
}

function ByRecoveryKey({ vault, onPassword }: { vault: VaultController; onPassword: () => void }) {
  const [key, setKey] = useState('');
  const pair = usePasswordPair();
  const { busy, message, run } = useOperation();
  return (
    <>
      <p>복구 키로 열고 보관 비밀번호를 새로 정해요.</p>
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (key.trim() && pair.usable) void run(() => vault.recover(key, pair.password));
        }}
      >
        <label for="vault-recovery">복구 키</label>
        <input id="vault-recovery" autoComplete="off" spellcheck={false} value={key} onInput={(e) => setKey(e.currentTarget.value)} />
        {pair.fields('vault-renew')}
        <button type="submit" class="primary" disabled={busy || !key.trim() || !pair.usable}>
          {busy ? '여는 중' : '열고 새 비밀번호로'}
        </button>
      </form>
      <Alert text={message} />
      <button type="button" class="link-button" onClick={onPassword}>
        보관 비밀번호로 열기
      </button>
    </>
  );
}

function ResetForm({ vault, onCancel }: { vault: VaultController; onCancel: () => void }) {
  const [typed, setTyped] = useState('');
  const { busy, message, setMessage, run } = useOperation();
  return (
    <div class="vault-reset">
      <p>보관함을 지우면 계정에 잠가 둔 설정(작업공간 전부)이 영구히 지워져요. 저희도 되살릴 수 없어요.</p>
      <p>이 기기에 있는 설정은 그대로 남아요. 지운 뒤 새 보관 비밀번호로 보관함을 만들면 지금 이 기기의 설정으로 다시 시작해요.</p>
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (confirmed(typed, RESET_WORD)) void run(() => vault.resetVault());
        }}
      >
        <label for="vault-reset-word">지우려면 「{RESET_WORD}」라고 쳐 주세요</label>
        <input id="vault-reset-word" autoComplete="off" value={typed} onInput={(e) => setTyped(e.currentTarget.value)} />
        <button type="submit" class="danger" disabled={busy || !confirmed(typed, RESET_WORD)}>
          {busy ? '지우는 중…' : '보관함 지우기'}
        </button>
        <button
          type="button"
          onClick={() => {
            setTyped('');
            setMessage(null);
            onCancel();
          }}
        >
          취소
        </button>
      </form>
      <Alert text={message} />
    </div>
  );
}

export function VaultOpenForms({ vault }: { vault: VaultController }) {
  const [by, setBy] = useState<'password' | 'recovery'>('password');
  const [resetting, setResetting] = useState(false);
  return (
    <div class="vault-open">
      {by === 'password' ? (
        <ByPassword vault={vault} onForgot={() => setBy('recovery')} />
      ) : (
        <ByRecoveryKey vault={vault} onPassword={() => setBy('password')} />
      )}
      {resetting ? (
        <ResetForm vault={vault} onCancel={() => setResetting(false)} />
      ) : (
        <button type="button" class="link-button" onClick={() => setResetting(true)}>
          비밀번호와 복구 키를 둘 다 잃었어요
        </button>
      )}
    </div>
  );
}
