// One real settlement for component tests: the core settles a small season
// with agencies, P2P sites, an MC and rank prizes (a parity case's arguments),
// and the snapshot the settle screen would hold for it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { callValue } from '../../src/core/core';
import type { Computed, PayoutState, SettleSnapshot } from '../../src/settle/sessionTypes';
import { loadTestCore } from './coreSetup';
import { snapshot } from './editorFixture';

const CASE = resolve(import.meta.dirname, '../../../tests/parity/cases/engine/settle-panda-agencies-p2p.json');

export async function settledSeasonSnapshot(): Promise<SettleSnapshot> {
  await loadTestCore();
  const { args } = JSON.parse(readFileSync(CASE, 'utf8'));
  const settled = callValue<{ payout: Record<string, unknown> }>('engine.settle', args);
  const text = typeof args.state === 'string' ? args.state : JSON.stringify(args.state);
  const state = callValue<PayoutState>('engine.state', { text });
  return snapshot(state, settled.payout, { computed: args.computed as Computed, file: { name: '봄 시즌.csv' } });
}
