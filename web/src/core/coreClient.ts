// The page's one way to the core's worker: every call returns a promise and
// may report progress. Inputs are handed over (transferred), not copied.
import type { CoreReply } from './core';
import type { CallRequest, WorkerMessage } from './workerProtocol';

export type Progress = (k: number, n: number) => void;

export interface CoreClient {
  call<T>(command: string, args?: unknown, input?: Uint8Array, onProgress?: Progress): Promise<CoreReply<T>>;
  ready: Promise<void>;
}

interface Pending {
  resolve: (reply: CoreReply<unknown>) => void;
  onProgress?: Progress;
}

/** Talks to a worker that speaks the protocol of coreWorker.ts (any object with postMessage/onmessage). */
export function connectCore(worker: Pick<Worker, 'postMessage'> & { onmessage: ((e: MessageEvent) => void) | null }): CoreClient {
  let next = 1;
  const pending = new Map<number, Pending>();
  let markReady!: () => void;
  let markFailed!: (e: Error) => void;
  const ready = new Promise<void>((res, rej) => {
    markReady = res;
    markFailed = rej;
  });

  worker.onmessage = (e: MessageEvent<WorkerMessage>) => {
    const m = e.data;
    if (m.kind === 'ready') markReady();
    else if (m.kind === 'loadFailed') markFailed(new Error(m.error));
    else if (m.kind === 'progress') pending.get(m.id)?.onProgress?.(m.k, m.n);
    else {
      const p = pending.get(m.id);
      pending.delete(m.id);
      p?.resolve(m.ok ? { ok: true, value: m.value, bytes: m.bytes } : { ok: false, error: m.error });
    }
  };

  return {
    ready,
    call<T>(command: string, args: unknown = {}, input?: Uint8Array, onProgress?: Progress): Promise<CoreReply<T>> {
      const id = next++;
      const request: CallRequest = { id, command, args, input };
      return new Promise((resolve) => {
        pending.set(id, { resolve: resolve as (r: CoreReply<unknown>) => void, onProgress });
        worker.postMessage(request, input ? [input.buffer] : []);
      });
    },
  };
}

let shared: CoreClient | null = null;

/** The visit's worker, started on first use. */
export function coreClient(): CoreClient {
  shared ??= connectCore(new Worker(new URL('./coreWorker.ts', import.meta.url), { type: 'module' }));
  return shared;
}

/** Lets tests put a stand-in worker behind the client. */
export function setCoreClient(client: CoreClient | null): void {
  shared = client;
}
