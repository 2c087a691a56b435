// Messages between the page and the core's worker.
export interface CallRequest {
  id: number;
  command: string;
  args: unknown;
  input?: Uint8Array;
}

export type WorkerMessage =
  | { kind: 'ready' }
  | { kind: 'loadFailed'; error: string }
  | { kind: 'progress'; id: number; k: number; n: number }
  | { kind: 'reply'; id: number; ok: true; value: unknown; bytes?: Uint8Array }
  | { kind: 'reply'; id: number; ok: false; error: string };
