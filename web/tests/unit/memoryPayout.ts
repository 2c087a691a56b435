// The active workspace's payout state held in memory, standing in for the settle context.
import type { PayoutHolder } from '../../src/cloud/workspaceStore';

export function memoryPayout(initial: string): PayoutHolder & { value: string } {
  const holder = {
    value: initial,
    text: () => holder.value,
    replace: async (text: string) => {
      holder.value = text;
    },
  };
  return holder;
}
