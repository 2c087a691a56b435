// A window's vault with a team open under a role, for screens that hide private figures from staff.
import type { TeamRole } from '../../src/cloud/teamController';
import type { VaultController, VaultState } from '../../src/cloud/vaultController';

export function teamVault(role: TeamRole): VaultController {
  const state: VaultState = { phase: { kind: 'off' }, recoveryKey: null, notice: null, backup: null, team: { id: 't1', role }, lostTeam: null };
  return { state, subscribe: () => () => {} } as unknown as VaultController;
}
