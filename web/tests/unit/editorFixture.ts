// A small settle snapshot and a recording context for the editor tests.
import { vi } from 'vitest';
import type { PayoutState, SettleContext, SettleSnapshot } from '../../src/settle/sessionTypes';

export function stateWith(config: Partial<PayoutState['config']> = {}, rules: PayoutState['rules'] = {}): PayoutState {
  return {
    enabled: true,
    config: {
      season: '',
      platform: 'panda',
      unitKrw: 100,
      defaultRatePct: 60,
      defaultTaxMode: 'none',
      companyNetPct: 70,
      shareBasis: 'gross',
      sourceFees: [],
      mcFees: [],
      agencies: [],
      expenses: [],
      rankPrizes: [],
      ...config,
    },
    rules,
    answered: [],
    aliases: {},
  };
}

export function row(name: string, fields: Record<string, unknown> = {}) {
  return { name, basis: 'amount', grossKrw: 100000, baseKrw: 100000, ratePct: 60, shareKrw: 60000, p2pKrw: 0, supports: [], supportTotal: 0, deductionTotal: 0, ...fields };
}

export function snapshot(state: PayoutState, payout: Record<string, unknown> | null = null, extra: Partial<SettleSnapshot> = {}): SettleSnapshot {
  return {
    file: null,
    imported: null,
    computed: null,
    computeError: null,
    state,
    view: payout
      ? { payout: payout as never, rounds: {}, withholding: null, baselineDelta: null, steps: [], fileBlocker: null, fileProblem: null, carryOver: null, unitKrw: 100, manualRanks: {} }
      : null,
    choices: {},
    autoPlatform: null,
    importing: false,
    importError: null,
    importProgress: null,
    persist: false,
    storageError: null,
    busy: false,
    exportProgress: null,
    share: null,
    message: null,
    exportWarnings: [],
    printTarget: null,
    ...extra,
  };
}

/** A context whose edits are recorded and answered by `answer` (null = applied). */
export function recordingContext(answer: (op: string, args: unknown) => string | null = () => null) {
  const edit = vi.fn(async (op: string, args: unknown) => answer(op, args));
  const choose = vi.fn(async () => null);
  const ctx = { edit, choose } as unknown as SettleContext;
  return { ctx, edit, choose };
}
