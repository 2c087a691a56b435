// The export bar: what "엑셀 받기" writes, its progress while the files are
// made, and the status line after it.
import { useStaffView } from '../cloud/cloudContext';
import { format } from '../core/format';
import { useRef, useState } from 'preact/hooks';
import { useRoomAboveStickyBar } from '../app/useRoomAboveStickyBar';
import { DocSettingsSheet } from './print/DocSettingsSheet';
import { statementCount } from './print/printModel';
import type { SettleContext, SettleSnapshot } from './sessionTypes';

function describe(items: string[]): string {
  if (!items.length) return '';
  const last = items[items.length - 1];
  return `${items.join(' + ')}${format.objectParticle(last)} ZIP 하나로 받아요`;
}

/** checkCount: the entries of the overview's checks list, when it is shown. */
export function ExportBar({ ctx, snap, checkCount }: { ctx: SettleContext; snap: SettleSnapshot; checkCount?: number }) {
  // A team's staff get the workbooks without the company's profit.
  const staff = useStaffView();
  const set = snap.view?.fileSet ?? null;
  const checks = checkCount ?? snap.view?.payout?.checks.length ?? 0;
  const rateUnset = snap.view?.payout?.rows.some((r) => r.rateFrom === 'unset') ?? false;
  const progress = snap.exportProgress;
  const making = snap.busy && progress !== null;
  const payout = snap.view?.payout ?? null;
  const statements = statementCount(payout);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const bar = useRef<HTMLDivElement>(null);
  useRoomAboveStickyBar(bar);
  return (
    <div class="card export-bar" ref={bar}>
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
              const heading = document.getElementById('checks-title');
              heading?.scrollIntoView({ behavior: 'smooth' });
              heading?.focus({ preventScroll: true });
            }}
          >
            {`확인 필요 ${format.count(checks)}건`}
          </button>
        )}
        {payout && (
          <button type="button" onClick={() => ctx.print({ kind: 'all' })}>
            집계 인쇄 · PDF
          </button>
        )}
        {statements > 0 && (
          <button
            type="button"
            title="BJ 지급 명세서 · 엔터 정산서를 한 곳에 한 쪽씩"
            onClick={() => ctx.print({ kind: 'statements' })}
          >
            {`명세서 모두 인쇄 (${format.count(statements)}곳)`}
          </button>
        )}
        {payout && (
          <button type="button" title="회사 서명 · 직인, 워터마크" onClick={() => setSettingsOpen(true)}>
            문서 설정
          </button>
        )}
        <button
          type="button"
          class={rateUnset ? '' : 'primary'}
          disabled={snap.busy}
          onClick={() => void ctx.generate({ hideProfit: staff })}
        >
          {snap.busy ? '만드는 중…' : '엑셀 받기'}
        </button>
      </div>
      {settingsOpen && <DocSettingsSheet store={ctx.docSettings} onClose={() => setSettingsOpen(false)} />}
      {snap.message && (
        <p class="export-message" role="status">
          {snap.message}
        </p>
      )}
      {snap.exportWarnings.length > 0 && (
        <div class="export-warnings alert" role="alert">
          <ul>
            {snap.exportWarnings.map((w) => (
              <li key={w}>{w}</li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
