// Deleting the account: behind the link "계정 지우기", a typed confirmation.
import { useState } from 'preact/hooks';
import type { VaultController } from '../vaultController';
import { WordConfirmForm } from './WordConfirmForm';

const DELETE_WORD = '계정 지우기';

export function AccountDeleteForm({ vault }: { vault: VaultController }) {
  const [open, setOpen] = useState(false);
  if (!open)
    return (
      <button type="button" class="link-button" onClick={() => setOpen(true)}>
        계정 지우기
      </button>
    );
  return (
    <section class="account-delete" aria-labelledby="account-delete-title">
      <h3 id="account-delete-title">계정 지우기</h3>
      <WordConfirmForm id="account-delete" word={DELETE_WORD} action="계정 지우기" run={() => vault.deleteAccount()} onCancel={() => setOpen(false)}>
        <p>
          계정 · 계정에 잠가 둔 설정(작업공간 전부) · 엔터 확인 링크 · 팀 자리와 이 기기에 남은 이 계정 설정이 영구히 지워져요. 저희도 되살릴 수 없어요.
        </p>
        <p>팀 대표라면 팀에 다른 사람이 남아 있을 때는 지울 수 없어요. 혼자 남은 팀은 보낸 초대와 함께 지워져요.</p>
      </WordConfirmForm>
    </section>
  );
}
