// The new recovery key, shown once: copy it, save it as a text file, and
// confirm it is kept before anything else of the account appears.
import { useState } from 'preact/hooks';
import { errorText } from '../../core/format';
import { getPlatform } from '../../platform/platform';
import type { FileKind } from '../../platform/types';

export const RECOVERY_FILE_NAME = 'Tallybird_복구키.txt';
const TEXT_KIND: FileKind = { name: '텍스트', extensions: ['txt'], mime: 'text/plain' };

export function recoveryFileText(key: string): string {
  return `Tallybird 복구 키\n${key}\n`;
}

export function RecoveryKeyView({ recoveryKey, onDone }: { recoveryKey: string; onDone: () => void }) {
  const [kept, setKept] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  async function copy() {
    try {
      await navigator.clipboard.writeText(recoveryKey);
      setMessage('복구 키를 복사했어요. 메모 앱 등 안전한 곳에 붙여 넣어 두세요');
    } catch (e) {
      setMessage(`복사하지 못했어요. 「파일로 받기」로 저장하거나 직접 적어 두세요 (${errorText(e)})`);
    }
  }

  async function save() {
    try {
      const bytes = new TextEncoder().encode(recoveryFileText(recoveryKey));
      const saved = await (await getPlatform()).saveFile(RECOVERY_FILE_NAME, bytes, TEXT_KIND);
      setMessage(saved ? '복구 키 파일을 저장했어요' : '저장을 취소했어요');
    } catch (e) {
      setMessage(`파일로 저장하지 못했어요. 원래 오류: ${errorText(e)}`);
    }
  }

  return (
    <div class="recovery-key">
      <p>보관함을 만들었어요. 보관 비밀번호를 잊으면 이 복구 키로만 열 수 있어요. 저희도 열어 드릴 수 없어요.</p>
      <dl class="recovery-key-text">
        <dt>복구 키</dt>
        <dd data-testid="recovery-key">{recoveryKey}</dd>
      </dl>
      <div class="prompt-actions">
        <button type="button" onClick={() => void copy()}>
          복사
        </button>
        <button type="button" onClick={() => void save()}>
          파일로 받기
        </button>
      </div>
      {message && <p role="status">{message}</p>}
      <label class="check">
        <input type="checkbox" checked={kept} onChange={(e) => setKept(e.currentTarget.checked)} /> 복구 키를 따로 보관했어요
      </label>
      <div class="prompt-actions">
        <button type="button" class="primary" disabled={!kept} onClick={onDone}>
          완료
        </button>
      </div>
    </div>
  );
}
