// "요약 복사": the core's summary text onto the clipboard for messengers.
import { useState } from 'preact/hooks';
import { errorText } from '../../core/format';

export function SummaryCard({ summary }: { summary: string }) {
  const [status, setStatus] = useState<{ ok: boolean; text: string } | null>(null);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(summary);
      setStatus({ ok: true, text: '요약을 복사했어요. 카톡 · 메모에 붙여 넣으면 돼요' });
    } catch (e) {
      setStatus({ ok: false, text: `복사하지 못했어요. 브라우저가 클립보드를 막았어요 (${errorText(e)})` });
    }
  };
  return (
    <section class="card summary-card" aria-label="요약">
      <div class="actions">
        <button type="button" onClick={() => void copy()}>
          요약 복사
        </button>
      </div>
      {status && (
        <p class={status.ok ? 'status ok' : 'status bad'} role="status">
          {status.text}
        </p>
      )}
    </section>
  );
}
