// A confirmation strip in place of a dialog: "취소" takes focus so Enter
// never destroys by accident, and Escape cancels.
import { useEffect, useId, useRef } from 'preact/hooks';

export interface InlineConfirmProps {
  text: string;
  confirmLabel?: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function InlineConfirm({ text, confirmLabel = '지우기', onConfirm, onCancel }: InlineConfirmProps) {
  const cancel = useRef<HTMLButtonElement>(null);
  const textId = useId();
  useEffect(() => cancel.current?.focus(), []);

  return (
    <div
      class="inline-confirm"
      role="alertdialog"
      aria-labelledby={textId}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          onCancel();
        }
      }}
    >
      <p id={textId}>{text}</p>
      <div class="inline-confirm-actions">
        <button type="button" class="danger" onClick={onConfirm}>
          {confirmLabel}
        </button>
        <button type="button" ref={cancel} onClick={onCancel}>
          취소
        </button>
      </div>
    </div>
  );
}
