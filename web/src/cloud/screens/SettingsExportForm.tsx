// Exporting every workspace as "정산설정_{date}.json", sealed under a password of its own.
import { getPlatform } from '../../platform/platform';
import { FILE_KINDS } from '../../platform/types';
import { localToday } from '../../settle/settleContext';
import { sealSettings } from '../settingsFile';
import type { WorkspaceStore } from '../workspaceStore';
import { MIN_PASSWORD_CHARS, usePasswordPair } from './PasswordPair';
import { Alert, useOperation } from './useOperation';

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function SettingsExportForm({ store, count, onDone }: { store: WorkspaceStore; count: number; onDone: () => void }) {
  const pair = usePasswordPair();
  const { busy, message, run } = useOperation();
  const save = () =>
    run(async () => {
      try {
        const sealed = await sealSettings(store.bundle(), pair.password, localToday(), new Date());
        if ('error' in sealed) return sealed.error;
        const saved = await (await getPlatform()).saveFile(sealed.name, new TextEncoder().encode(sealed.text), FILE_KINDS.settings);
        if (!saved) return '저장을 취소했어요';
        pair.clear();
        return `${sealed.name} 을(를) 저장했어요. 다른 기기에서 「파일에서 가져오기」로 열어요`;
      } catch (e) {
        return `원래 오류: ${messageOf(e)}`;
      }
    });
  return (
    <form
      class="settings-export"
      onSubmit={(e) => {
        e.preventDefault();
        if (pair.usable) void save();
      }}
    >
      <p>작업공간 {count}개의 요율 · 계좌 · 엔터를 비밀번호로 잠가 파일 하나로 저장해요.</p>
      {pair.fields('settings-export', `파일 비밀번호 (${MIN_PASSWORD_CHARS}자 이상)`)}
      <div class="prompt-actions">
        <button type="submit" class="primary" disabled={busy || !pair.usable}>
          {busy ? '잠그는 중' : '잠가서 저장'}
        </button>
        <button type="button" onClick={onDone} disabled={busy}>
          그만두기
        </button>
      </div>
      <Alert text={message} />
    </form>
  );
}
