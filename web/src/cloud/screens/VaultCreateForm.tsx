// Making the vault: the password asked twice; this machine's books go in.
import type { VaultController } from '../vaultController';
import { usePasswordPair } from './PasswordPair';
import { Alert, useOperation } from './useOperation';

export function VaultCreateForm({ vault }: { vault: VaultController }) {
  const pair = usePasswordPair();
  const { busy, message, run } = useOperation();
  return (
    <div class="vault-create">
      <p>
        설정은 이 기기에서 보관 비밀번호로 잠가 올려요. 서버와 운영자는 내용을 볼 수 없어요. 지금 이 기기의 설정이 계정에 들어가요.
      </p>
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (pair.usable) void run(() => vault.create(pair.password));
        }}
      >
        {pair.fields('vault-new')}
        <button type="submit" class="primary" disabled={busy || !pair.usable}>
          {busy ? '잠그는 중' : '보관함 만들기'}
        </button>
      </form>
      <Alert text={message} />
    </div>
  );
}
