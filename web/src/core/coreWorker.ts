// The core's worker: loads the module once and answers calls in order, so a
// long import or export never holds the page's thread.
import createTallybird from './generated/tallybird.mjs';
import wasmUrl from './generated/tallybird.wasm?url';
import { wrapCore } from './generated/api.mjs';
import type { CallRequest, WorkerMessage } from './workerProtocol';

const post = (message: WorkerMessage, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(message, transfer);

let current = 0;
// The module calls this while it writes a long file set (natively a no-op).
(globalThis as { tbProgress?: (k: number, n: number) => void }).tbProgress = (k, n) => {
  if (current) post({ kind: 'progress', id: current, k, n });
};

const loading = createTallybird({ locateFile: () => wasmUrl }).then(wrapCore);
loading.then(
  () => post({ kind: 'ready' }),
  (e: unknown) => post({ kind: 'loadFailed', error: e instanceof Error ? e.message : String(e) }),
);

self.onmessage = async (e: MessageEvent<CallRequest>) => {
  const { id, command, args, input } = e.data;
  let core;
  try {
    core = await loading;
  } catch (err) {
    post({ kind: 'reply', id, ok: false, error: err instanceof Error ? err.message : String(err) });
    return;
  }
  current = id;
  try {
    const reply = core.call(command, args, input);
    if (reply.ok) post({ kind: 'reply', id, ok: true, value: reply.value, bytes: reply.bytes }, reply.bytes ? [reply.bytes.buffer] : []);
    else post({ kind: 'reply', id, ok: false, error: reply.error ?? '' });
  } catch (err) {
    // A fault in the module is a bug; the page still gets an answer.
    post({ kind: 'reply', id, ok: false, error: err instanceof Error ? err.message : String(err) });
  } finally {
    current = 0;
  }
};
