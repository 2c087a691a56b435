// Where the settle screen goes: its first mode, the flow's question list and
// the moves between questions, all decided from the core's step list.
import { FILE_BOUND_STEPS, type StepId, type StepView } from './sessionTypes';

export type Mode = { kind: 'flow'; step: StepId } | { kind: 'overview' };

const OVERVIEW: Mode = { kind: 'overview' };
const flowAt = (step: StepId): Mode => ({ kind: 'flow', step });
const isFileBound = (id: StepId) => FILE_BOUND_STEPS.includes(id);
const openQuestion = (s: StepView) => s.applies && !isFileBound(s.id) && !s.answered;

/** The first mode: overview when this tab last showed it for the same file. */
export function initialMode(steps: StepView[], hasFile: boolean, overviewRemembered: boolean): Mode {
  if (hasFile && overviewRemembered) return OVERVIEW;
  if (!hasFile) return flowAt('platform');
  const first = steps.find((s) => s.applies && s.pending);
  if (first && !isFileBound(first.id) && steps.some(openQuestion)) return flowAt(first.id);
  return OVERVIEW;
}

/** The flow's questions: applicable, without the file-bound ones except `file` and the current step. */
export function flowSteps(steps: StepView[], current: StepId): StepView[] {
  return steps.filter((s) => s.id === 'file' || s.id === current || (s.applies && !isFileBound(s.id)));
}

/** Entering a step, by the rules for `file`/`platform`, file-bound steps and the rest. */
export function goTo(steps: StepView[], target: StepId): Mode {
  if (target === 'file' || target === 'platform') return flowAt(target);
  if (isFileBound(target)) {
    const at = steps.findIndex((s) => s.id === target);
    const next = steps.slice(at + 1).find(openQuestion);
    return next ? flowAt(next.id) : OVERVIEW;
  }
  return steps.some(openQuestion) ? flowAt(target) : OVERVIEW;
}

export function endFlow(hasFile: boolean): Mode {
  return hasFile ? OVERVIEW : flowAt('file');
}

/** The next pending applicable step after `current` in the full order, if any. */
function nextPending(steps: StepView[], current: StepId): StepView | undefined {
  const at = steps.findIndex((s) => s.id === current);
  return steps.slice(at + 1).find((s) => s.applies && s.pending);
}

/** After a step was answered (marks already in `steps`): an explicit target, or the next pending step, or the end. */
export function afterAnswer(steps: StepView[], current: StepId, target: 'done' | StepId | undefined, hasFile: boolean): Mode {
  if (target === 'done') return endFlow(hasFile);
  if (target) return goTo(steps, target);
  const next = nextPending(steps, current);
  return next ? goTo(steps, next.id) : endFlow(hasFile);
}

/** "나중에 할게요": the next pending step of the flow list after the current one, without marking it. */
export function skipStep(steps: StepView[], current: StepId, hasFile: boolean): Mode {
  const list = flowSteps(steps, current);
  const at = list.findIndex((s) => s.id === current);
  const next = list.slice(at + 1).find((s) => s.pending);
  return next ? goTo(steps, next.id) : endFlow(hasFile);
}

/** Whether a pending step follows the current one in the flow list (the primary button reads "다음"). */
export function pendingFollows(steps: StepView[], current: StepId): boolean {
  const list = flowSteps(steps, current);
  const at = list.findIndex((s) => s.id === current);
  return list.slice(at + 1).some((s) => s.pending);
}

export function previousStep(steps: StepView[], current: StepId): StepId | null {
  const list = flowSteps(steps, current);
  const at = list.findIndex((s) => s.id === current);
  return at > 0 ? list[at - 1].id : null;
}
