// Flow mode: one question per screen, in the fixed order, with the progress
// above and the way on below.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { afterAnswer, endFlow, flowSteps, goTo, pendingFollows, previousStep, skipStep, type Mode } from './flow';
import type { SettleContext, SettleSnapshot, StepId, StepTarget } from './sessionTypes';
import { editorFor } from './stepEditor';

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  step: StepId;
  setMode: (mode: Mode) => void;
}

export function FlowView({ ctx, snap, step, setMode }: Props) {
  const steps = snap.view!.steps;
  const hasFile = snap.file !== null;
  const current = steps.find((s) => s.id === step)!;
  const list = flowSteps(steps, step);
  const r = Math.max(0, list.findIndex((s) => s.id === step));
  const heading = useRef<HTMLHeadingElement>(null);
  const [moving, setMoving] = useState(false);

  // Every new question takes the focus, read from the top.
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
    heading.current?.focus();
  }, [step]);

  const answer = async (target?: StepTarget) => {
    const blocked = ctx.snapshot.view?.steps.find((s) => s.id === step)?.blocker;
    if (blocked && !target) return;
    setMoving(true);
    try {
      await ctx.edit('markAnswered', { step });
      const fresh = ctx.snapshot;
      setMode(afterAnswer(fresh.view!.steps, step, target, fresh.file !== null));
    } finally {
      setMoving(false);
    }
  };

  const previous = previousStep(steps, step);
  const blocker = current.blocker;
  const showTop = step !== 'platform' || hasFile;
  const showFooter = !(step === 'platform' && !previous && !blocker);
  const Editor = editorFor(step);
  const progressText = `${r + 1} / ${list.length}`;

  return (
    <div class="flow">
      {showTop && (
        <div class="flow-top">
          {step !== 'platform' && (
            <div class="flow-progress">
              <progress value={r + 1} max={list.length} aria-label={`질문 ${progressText}`} />
              <span aria-hidden="true">{progressText}</span>
            </div>
          )}
          {hasFile && (
            <button type="button" class="link" onClick={() => setMode(endFlow(true))}>
              한눈에 보기
            </button>
          )}
        </div>
      )}
      <h1 class="flow-question" tabIndex={-1} ref={heading}>
        {current.question}
      </h1>
      {current.hint && <p class="flow-hint">{current.hint}</p>}
      <div class="flow-body">
        <Editor ctx={ctx} snap={snap} done={(target) => void answer(target)} />
      </div>
      {showFooter && (
        <div class="flow-footer">
          {previous && (
            <button type="button" onClick={() => setMode(goTo(steps, previous))}>
              이전
            </button>
          )}
          <span class="spacer" />
          {step !== 'platform' && step !== 'file' && (
            <button type="button" class="quiet" onClick={() => setMode(skipStep(steps, step, hasFile))}>
              나중에 할게요
            </button>
          )}
          {blocker && (
            <p class="blocker" id="flow-blocker">
              {blocker}
            </p>
          )}
          {step !== 'platform' && (
            <button
              type="button"
              class="primary"
              disabled={!!blocker || moving}
              aria-describedby={blocker ? 'flow-blocker' : undefined}
              onClick={() => void answer()}
            >
              {pendingFollows(steps, step) ? '다음' : '한눈에 보기'}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
