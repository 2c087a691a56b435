// The window's workspace store, shared with the screens through a context.
import { createContext } from 'preact';
import { useContext, useEffect, useState } from 'preact/hooks';
import type { WorkspaceMeta, WorkspaceStore } from './workspaceStore';

export const WorkspaceContext = createContext<WorkspaceStore | null>(null);

/** The store and its current meta; null outside the shell. */
export function useWorkspaces(store?: WorkspaceStore | null): { workspaces: WorkspaceStore | null; meta: WorkspaceMeta | null } {
  const fromContext = useContext(WorkspaceContext);
  const workspaces = store ?? fromContext;
  const [meta, setMeta] = useState<WorkspaceMeta | null>(() => workspaces?.meta ?? null);
  useEffect(() => {
    if (!workspaces) return;
    setMeta(workspaces.meta);
    return workspaces.subscribe(setMeta);
  }, [workspaces]);
  return { workspaces, meta };
}
