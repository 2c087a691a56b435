// The settle context of the visit: the loaded donation file and what the core
// made of it. Every way of getting files (picking, dropping, receiving) goes
// through the one guarded import step here.
import { call, packInputs } from '../core/core';
import { errorText } from '../core/format';
import type { PickedFile } from '../platform/types';
import type { Computed, ImportedSummary } from './types';

export interface SettleState {
  file: { name: string; text: string } | null;
  imported: ImportedSummary | null;
  computed: Computed | null;
  importError: string | null;
  importing: boolean;
}

export type SettleListener = (state: SettleState) => void;

export function openFailureText(e: unknown): string {
  return `파일을 열지 못했어요. 원래 오류: ${errorText(e)}`;
}

// Workbooks travel as byte slices of one input buffer; text files as text.
function inspectArgs(files: PickedFile[]): { args: unknown; input?: Uint8Array } {
  const parts = files.flatMap((f) => ('bytes' in f ? [f.bytes] : []));
  if (!parts.length) return { args: { files } };
  const { input, slices } = packInputs(parts);
  let next = 0;
  const described = files.map((f) => ('bytes' in f ? { name: f.name, bytes: slices[next++] } : f));
  return { args: { files: described }, input };
}

export function createSettleContext(onLoaded?: () => void) {
  let state: SettleState = { file: null, imported: null, computed: null, importError: null, importing: false };
  const listeners = new Set<SettleListener>();

  function set(patch: Partial<SettleState>): void {
    state = { ...state, ...patch };
    for (const l of listeners) l(state);
  }

  function load(files: PickedFile[]): void {
    const { args, input } = inspectArgs(files);
    const reply = call<{ imported: ImportedSummary; computed: Computed }>('import.inspect', args, input);
    if (!reply.ok) throw new Error(reply.error);
    const { imported, computed } = reply.value;
    set({ file: { name: imported.name, text: imported.text }, imported, computed, importError: null });
    onLoaded?.();
  }

  return {
    get state() {
      return state;
    },
    subscribe(listener: SettleListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Obtains files (null or none = nothing chosen) and imports them; failures become the import error. */
    async importFrom(obtain: () => Promise<PickedFile[] | null>): Promise<void> {
      if (state.importing) return;
      set({ importing: true });
      try {
        const files = await obtain();
        if (files && files.length) load(files);
      } catch (e) {
        set({ importError: openFailureText(e) });
      } finally {
        set({ importing: false });
      }
    },
  };
}

export type SettleContext = ReturnType<typeof createSettleContext>;
