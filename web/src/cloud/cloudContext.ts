// The window's cloud controller, shared with every screen through a context.
import { createContext } from 'preact';
import { useContext, useEffect, useState } from 'preact/hooks';
import type { CloudController, CloudState } from './cloudController';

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
