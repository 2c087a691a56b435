// The overview's input list: one row per applicable step with its summary;
// a row opens its editor and, while unanswered, "확인했어요".
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SettleContext, SettleSnapshot, StepId, StepView } from './sessionTypes';
import { editorFor } from './stepEditor';
import { PlatformMark } from './widgets/PlatformMark';

// Wide windows open every step still to confirm at once.
const WIDE_PX = 1100;

function initiallyOpen(steps: StepView[]): Set<StepId> {
  if (window.innerWidth < WIDE_PX) return new Set();
  return new Set(steps.filter((s) => s.applies && !s.answered && s.id !== 'file').map((s) => s.id));
}

function InputRow({ ctx, snap, step, open, toggle }: { ctx: SettleContext; snap: SettleSnapshot; step: StepView; open: boolean; toggle: (open: boolean) => void }) {
  const Editor = editorFor(step.id);
  const bodyId = `input-${step.id}`;
  const needsCheck = step.id !== 'file' && !step.answered;
  const confirm = async () => {
    await ctx.edit('markAnswered', { step: step.id });
    toggle(false);
  };
  return (
    <li class={open ? 'input-row open' : 'input-row'} data-step={step.id}>
      <button type="button" class="input-head" aria-expanded={open} aria-controls={bodyId} onClick={() => toggle(!open)}>
        <span class="input-label">{step.label}</span>
        {needsCheck && <span class="badge warn">확인 필요</span>}
        <span class="input-summary">
          {step.id === 'platform' && snap.state.enabled && <PlatformMark platform={snap.state.config.platform} />}
          {step.summary}
        </span>
      </button>
      {open && (
        <div class="input-body" id={bodyId}>
          <Editor ctx={ctx} snap={snap} done={() => void confirm()} />
          {!step.answered && (
            <button type="button" class="primary" onClick={() => void confirm()}>
              확인했어요
            </button>
          )}
        </div>
      )}
    </li>
  );
}

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  focusRequest: { step: StepId; n: number } | null;
}

export function InputList({ ctx, snap, focusRequest }: Props) {
  const steps = snap.view!.steps;
  const [open, setOpen] = useState<Set<StepId>>(() => initiallyOpen(steps));
  const fileName = snap.file?.name ?? null;
  const seenFile = useRef(fileName);
  useEffect(() => {
    if (seenFile.current === fileName) return;
    seenFile.current = fileName;
    setOpen(initiallyOpen(ctx.snapshot.view!.steps));
  }, [fileName]);

  useEffect(() => {
    if (!focusRequest) return;
    setOpen((prev) => new Set(prev).add(focusRequest.step));
    requestAnimationFrame(() => {
      const head = document.querySelector<HTMLElement>(`[data-step="${focusRequest.step}"] .input-head`);
      head?.scrollIntoView({ behavior: 'smooth', block: 'start' });
      head?.focus({ preventScroll: true });
    });
  }, [focusRequest]);

  const toggle = (id: StepId, next: boolean) =>
    setOpen((prev) => {
      const s = new Set(prev);
      if (next) s.add(id);
      else s.delete(id);
      return s;
    });

  return (
    <section class="inputs" aria-labelledby="inputs-title">
      <h2 id="inputs-title">입력</h2>
      <ul class="input-list">
        {steps
          .filter((s) => s.applies)
          .map((s) => (
            <InputRow key={s.id} ctx={ctx} snap={snap} step={s} open={open.has(s.id)} toggle={(o) => toggle(s.id, o)} />
          ))}
      </ul>
    </section>
  );
}
