// "비서로 고치기" on a detail sheet: closes the sheet and hands the assistant
// the draft the core wrote (the name and a space).
import { publishDraft } from '../../app/assistantDraft';

export function AssistantButton({ assistant, onClose }: { assistant: { label: string; draft: string }; onClose: () => void }) {
  return (
    <button
      type="button"
      onClick={() => {
        onClose();
        publishDraft(assistant.draft);
      }}
    >
      {assistant.label}
    </button>
  );
}
