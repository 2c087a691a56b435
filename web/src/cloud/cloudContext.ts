// The window's cloud controller, shared with every screen through a context.
import { createContext } from 'preact';
import { useContext, useEffect, useState } from 'preact/hooks';
import type { CloudController, CloudState } from './cloudController';
import type { VaultController, VaultState } from './vaultController';

export const CloudContext = createContext<CloudController | null>(null);

/** The controller and its current state; null outside the shell. */
export function useCloud(): { cloud: CloudController | null; state: CloudState } {
  const cloud = useContext(CloudContext);
  const [state, setState] = useState<CloudState>(() => cloud?.state ?? { phase: 'off', account: null });
  useEffect(() => {
    if (!cloud) return;
    setState(cloud.state);
    return cloud.subscribe(setState);
  }, [cloud]);
  return { cloud, state };
}

/** The account heading: by phase, with the sign-in word the page passes for a signed-out window. */
export function accountHeading(state: CloudState, signedOutWord = '로그인'): string {
  return state.phase === 'signed-out' ? signedOutWord : '계정';
}

export const VaultContext = createContext<VaultController | null>(null);

const NO_VAULT: VaultState = { phase: { kind: 'off' }, recoveryKey: null, notice: null, backup: null, team: null, lostTeam: null };

/** The vault controller and its current state; null outside the shell. */
export function useVault(): { vault: VaultController | null; vaultState: VaultState } {
  const vault = useContext(VaultContext);
  const [vaultState, setState] = useState<VaultState>(() => vault?.state ?? NO_VAULT);
  useEffect(() => {
    if (!vault) return;
    setState(vault.state);
    return vault.subscribe(setState);
  }, [vault]);
  return { vault, vaultState };
}

/** True for a team's staff: expenses, profit and the company's figures stay hidden from them. */
export function isStaffView(state: VaultState): boolean {
  return state.team?.role === 'staff';
}

export function useStaffView(): boolean {
  return isStaffView(useVault().vaultState);
}

/** The account sheet's heading while signed in: the recovery key first, then by the vault's phase. */
export function vaultHeading(s: VaultState): string | null {
  if (s.recoveryKey) return '복구 키';
  if (s.phase.kind === 'new') return '보관 비밀번호 정하기';
  if (s.phase.kind === 'locked') return '보관함 열기';
  return null;
}
