// The export bar: what "엑셀 받기" writes, its progress while the files are
// made, and the status line after it.
import { format } from '../core/format';
import type { SettleContext, SettleSnapshot } from './sessionTypes';

function describe(items: string[]): string {
  if (!items.length) return '';
  const last = items[items.length - 1];
  return `${items.join(' + ')}${format.objectParticle(last)} ZIP 하나로 받아요`;
}

export function ExportBar({ ctx, snap }: { ctx: SettleContext; snap: SettleSnapshot }) {
  const set = snap.view?.fileSet ?? null;
  const checks = snap.view?.payout?.checks.length ?? 0;
  const rateUnset = snap.view?.payout?.rows.some((r) => r.rateFrom === 'unset') ?? false;
  const progress = snap.exportProgress;
  const making = snap.busy && progress !== null;
  return (
    <div class="card export-bar">
      <div class="export-text" title={set ? describe(set.items) : undefined}>
        {making && progress.n > 0 ? (
          <>
            <span>{`파일 ${format.count(progress.n)}개 중 ${format.count(progress.k)}개를 만들었어요`}</span>
            <progress aria-label="엑셀 만드는 중" value={progress.k} max={progress.n} />
          </>
        ) : making ? (
          <progress aria-label="엑셀 만드는 중" />
        ) : (
          set && <span>{`파일 ${format.count(set.fileCount)}개를 ZIP 하나로 받아요`}</span>
        )}
      </div>
      <div class="export-actions">
        {checks > 0 && (
          <button
            type="button"
            onClick={() => {
              const list = document.querySelector<HTMLElement>('[data-slot="checks"]');
              list?.scrollIntoView({ behavior: 'smooth' });
              list?.focus();
            }}
          >
            {`확인 필요 ${format.count(checks)}건`}
          </button>
        )}
        <button
          type="button"
          class={rateUnset ? '' : 'primary'}
          disabled={snap.busy}
          onClick={() => void ctx.generate({ hideProfit: false })}
        >
          {snap.busy ? '만드는 중…' : '엑셀 받기'}
        </button>
      </div>
      {snap.message && (
        <p class="export-message" role="status">
          {snap.message}
        </p>
      )}
    </div>
  );
}
