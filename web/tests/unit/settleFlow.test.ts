import { describe, expect, it } from 'vitest';
import { afterAnswer, flowSteps, goTo, initialMode, pendingFollows, skipStep } from '../../src/settle/flow';
import { STEP_IDS, type StepId, type StepView } from '../../src/settle/sessionTypes';

// Steps as the core reports them: `applies` and `answered` given per id, the rest derived.
function steps(applying: StepId[], answered: StepId[] = [], hasFile = true): StepView[] {
  return STEP_IDS.map((id) => ({
    id,
    label: id,
    question: id,
    hint: '',
    applies: applying.includes(id),
    answered: answered.includes(id),
    pending: id === 'file' ? !hasFile : !answered.includes(id),
    summary: '',
    blocker: null,
  }));
}

const ALWAYS: StepId[] = ['platform', 'file'];
const PAYOUT: StepId[] = [...ALWAYS, 'season', 'rate', 'agencyFee', 'agency', 'mc', 'tax', 'extras', 'payday'];

describe('initial mode', () => {
  it.each([
    ['no file: the platform question', steps(ALWAYS, [], false), false, false, { kind: 'flow', step: 'platform' }],
    ['file, remembered overview', steps(PAYOUT, ['file']), true, true, { kind: 'overview' }],
    ['file, first open question', steps(PAYOUT, ['platform', 'file']), true, false, { kind: 'flow', step: 'season' }],
    ['file, everything answered', steps(PAYOUT, PAYOUT), true, false, { kind: 'overview' }],
    // The only pending step is file-bound: no question to ask in the flow.
    ['file, only unassigned pending', steps([...PAYOUT, 'unassigned'], PAYOUT), true, false, { kind: 'overview' }],
  ] as const)('%s', (_name, s, hasFile, remembered, expected) => {
    expect(initialMode(s as StepView[], hasFile, remembered)).toEqual(expected);
  });
});

describe('flow moves', () => {
  const s = steps([...PAYOUT, 'ranks', 'unassigned'], ['platform', 'file']);

  it('file-bound steps never appear as flow questions, except the current one', () => {
    expect(flowSteps(s, 'season').map((x) => x.id)).not.toContain('unassigned');
    expect(flowSteps(s, 'season').map((x) => x.id)).not.toContain('ranks');
    expect(flowSteps(s, 'ranks').map((x) => x.id)).toContain('ranks');
    expect(goTo(s, 'ranks')).toEqual({ kind: 'flow', step: 'extras' });
  });

  it('answering goes to the next pending step, to an explicit target, or ends the flow', () => {
    const afterSeason = steps([...PAYOUT, 'unassigned'], ['platform', 'file', 'season']);
    expect(afterAnswer(afterSeason, 'season', undefined, true)).toEqual({ kind: 'flow', step: 'rate' });
    expect(afterAnswer(afterSeason, 'season', 'done', true)).toEqual({ kind: 'overview' });
    expect(afterAnswer(afterSeason, 'season', 'tax', true)).toEqual({ kind: 'flow', step: 'tax' });
    const last = steps(PAYOUT, PAYOUT);
    expect(afterAnswer(last, 'payday', undefined, true)).toEqual({ kind: 'overview' });
    expect(afterAnswer(steps(ALWAYS, ['platform'], false), 'platform', 'file', false)).toEqual({ kind: 'flow', step: 'file' });
  });

  it('"나중에 할게요" moves on without marking, and the end of the flow without a file is the file question', () => {
    expect(skipStep(s, 'season', true)).toEqual({ kind: 'flow', step: 'rate' });
    expect(skipStep(steps(PAYOUT, ['platform', 'file']), 'payday', true)).toEqual({ kind: 'overview' });
    expect(skipStep(steps(PAYOUT, ['platform'], false), 'payday', false)).toEqual({ kind: 'flow', step: 'file' });
  });

  it('the primary button reads 다음 only while a pending step follows', () => {
    expect(pendingFollows(s, 'season')).toBe(true);
    expect(pendingFollows(steps(PAYOUT, PAYOUT.filter((x) => x !== 'payday')), 'payday')).toBe(false);
  });
});
