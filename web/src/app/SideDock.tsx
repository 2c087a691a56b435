// The assistant's side dock and its floating button. The assistant itself is
// not built yet; the dock says so.
import type { Ref } from 'preact';

export function DockButton(props: { buttonRef: Ref<HTMLButtonElement>; onOpen: () => void; onIntent: () => void }) {
  return (
    <button
      ref={props.buttonRef}
      type="button"
      class="dock-button"
      title="정산 비서 (⌘K · Ctrl+K)"
      aria-label="정산 비서 열기 (⌘K)"
      onClick={props.onOpen}
      onMouseEnter={props.onIntent}
      onFocus={props.onIntent}
    >
      비서
    </button>
  );
}

export function AssistantPlaceholder() {
  return (
    <div class="assistant-placeholder">
      <h2 tabIndex={-1} id="assistant-heading">
        정산 비서
      </h2>
      <p>정산 비서는 아직 준비 중이에요. 지금은 정산 화면에서 직접 확인해 주세요.</p>
    </div>
  );
}

export function SideDock({ onClose }: { onClose: () => void }) {
  return (
    <aside class="side-dock" aria-label="정산 비서">
      <button type="button" class="dock-close" onClick={onClose}>
        닫기
      </button>
      <AssistantPlaceholder />
    </aside>
  );
}
