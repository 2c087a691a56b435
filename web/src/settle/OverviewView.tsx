// Overview mode: every applicable input on one side; the results, checks,
// lists and the export on the other.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { ExportBar } from './ExportBar';
import { GroupedPreview } from './import/GroupedPreview';
import { VerificationNotices } from './import/VerificationNotices';
import { InputList } from './InputList';
import { useResultsParts } from './overview/ResultsParts';
import type { SettleContext, SettleSnapshot, StepId } from './sessionTypes';
import { StorageCard } from './StorageCard';
import { LinkSheet } from './transfers/LinkSheet';
import { linkOrigin } from './transfers/linkOrigin';
import { TransferList } from './transfers/TransferList';

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  openStep: (step: StepId) => void;
  /** Opens a BJ's detail sheet. */
  openSheet: (name: string) => void;
  restart: () => Promise<void>;
  focusRequest: { step: StepId; n: number } | null;
}

function ModeLinks({ ctx, snap, openStep, restart }: Props) {
  return (
    <nav class="mode-links" aria-label="정산 방법">
      <button type="button" class="link" onClick={() => void restart()}>
        질문으로 처음부터 다시
      </button>
      {snap.state.enabled ? (
        <button type="button" class="link" onClick={() => void ctx.edit('setPayoutEnabled', { enabled: false })}>
          지급 계산 끄기 (후원 집계만 받기)
        </button>
      ) : (
        <button type="button" class="link" onClick={() => openStep('platform')}>
          지급 계산 켜기
        </button>
      )}
    </nav>
  );
}

function FileCard({ title, text, openStep }: { title: string; text: string; openStep: (s: StepId) => void }) {
  return (
    <div class="card alert-card" role="alert">
      <h2>{title}</h2>
      <p>{text}</p>
      <button type="button" onClick={() => openStep('file')}>
        파일 다시 보기
      </button>
    </div>
  );
}

function Results(props: Props) {
  const { ctx, snap, openStep } = props;
  const view = snap.view!;
  const tail = (
    <>
      <StorageCard snap={snap} />
      <ModeLinks {...props} />
      <ExportBar ctx={ctx} snap={snap} />
    </>
  );
  if (!snap.computed) {
    return snap.computeError ? (
      <FileCard title="파일을 계산하지 못했어요" text={`열 인식을 바꾸거나 다른 파일을 올려 주세요. 원래 오류: ${snap.computeError}`} openStep={openStep} />
    ) : (
      tail
    );
  }
  const problem = view.fileProblem && <FileCard title="이 파일로는 정산할 수 없어요" text={view.fileProblem} openStep={openStep} />;
  if (!snap.state.enabled) {
    return (
      <>
        {problem}
        <VerificationNotices snap={snap} />
        <GroupedPreview computed={snap.computed} />
        {tail}
      </>
    );
  }
  return <PayoutResults {...props} problem={problem} />;
}

// The empty places below are filled by the transfer list, the sheets and the pay cards.
// The agency link sheet opens from the transfer list and from the checks list.
function PayoutResults(props: Props & { problem: ComponentChildren }) {
  const [linksOf, setLinksOf] = useState<string | null>(null);
  const parts = useResultsParts({ ...props, openLinks: setLinksOf });
  return (
    <>
      {props.problem}
      <div data-slot="checks">{parts.top}</div>
      <VerificationNotices snap={props.snap} />
      {parts.middle}
      <div data-slot="transfers">
        <TransferList ctx={props.ctx} snap={props.snap} openLinks={setLinksOf} />
      </div>
      <div data-slot="sheets" />
      <div data-slot="pay-cards" />
      {parts.summary}
      <StorageCard snap={props.snap} />
      <ModeLinks {...props} />
      <ExportBar ctx={props.ctx} snap={props.snap} checkCount={parts.checkCount} />
      <div data-slot="agency-links">
        {linksOf && <LinkSheet ctx={props.ctx} snap={props.snap} agency={linksOf} origin={linkOrigin()} onClose={() => setLinksOf(null)} />}
      </div>
    </>
  );
}

export function OverviewView(props: Props) {
  return (
    <div class="overview">
      <InputList ctx={props.ctx} snap={props.snap} focusRequest={props.focusRequest} />
      <div class="results" role="region" aria-label="결과">
        <Results {...props} />
      </div>
    </div>
  );
}
