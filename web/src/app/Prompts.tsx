// Small questions the shell asks over any screen: replacing the loaded file
// with received files, and saving a file that waits for the share sheet.
import { useEffect, useState } from 'preact/hooks';
import { dismissPendingShare, onPendingShareChange, pendingShare, sharePendingNow, type PendingShare } from '../platform/deferredShare';
import { replaceQuestion } from './incomingFiles';

export function ReplaceFilesPrompt(props: { currentName: string; names: string[]; onReplace: () => void; onCancel: () => void }) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') props.onCancel();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [props.onCancel]);
  return (
    <div class="prompt" role="alertdialog" aria-labelledby="replace-question">
      <p id="replace-question">{replaceQuestion(props.currentName, props.names)}</p>
      <div class="prompt-actions">
        <button type="button" class="primary" onClick={props.onReplace} autoFocus>
          바꾸기
        </button>
        <button type="button" onClick={props.onCancel}>
          취소
        </button>
      </div>
    </div>
  );
}

export function SharePrompt() {
  const [pending, setPending] = useState<PendingShare | null>(pendingShare);
  useEffect(() => onPendingShareChange(setPending), []);
  if (!pending) return null;
  return (
    <div class="prompt" role="alertdialog" aria-labelledby="share-ready">
      <p id="share-ready">「{pending.file.name}」이 준비됐어요.</p>
      <div class="prompt-actions">
        <button type="button" class="primary" onClick={() => void sharePendingNow()}>
          저장 · 보내기
        </button>
        <button type="button" onClick={dismissPendingShare}>
          닫기
        </button>
      </div>
    </div>
  );
}
