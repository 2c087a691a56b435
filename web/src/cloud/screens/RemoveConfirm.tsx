// The inline question before a workspace is removed, with "취소" and "지우기".
export function RemoveConfirm(props: { id: string; question: string; busy: boolean; onCancel: () => void; onRemove: () => void }) {
  return (
    <div class="workspace-remove" role="alertdialog" aria-labelledby={props.id}>
      <p id={props.id}>{props.question}</p>
      <div class="prompt-actions">
        <button type="button" onClick={props.onCancel} disabled={props.busy}>
          취소
        </button>
        <button type="button" class="danger" disabled={props.busy} onClick={props.onRemove}>
          지우기
        </button>
      </div>
    </div>
  );
}
