// The core in the page: the WebAssembly module is loaded once and every
// computation goes through `call` (JSON in, JSON and bytes out).
import createTallybird from './generated/tallybird.mjs';
import wasmUrl from './generated/tallybird.wasm?url';
import { wrapCore, packInputs } from './generated/api.mjs';

export type CoreReply<T> = { ok: true; value: T; bytes?: Uint8Array } | { ok: false; error: string };

interface Core {
  call(command: string, args?: unknown, input?: Uint8Array): { ok: boolean; value?: unknown; error?: string; bytes?: Uint8Array };
}

let core: Core | null = null;
let loading: Promise<void> | null = null;

/** Loads the module once; later calls share the same promise. `wasmBinary` serves tests under Node. */
export function loadCore(wasmBinary?: Uint8Array): Promise<void> {
  loading ??= (async () => {
    const mod = await createTallybird(wasmBinary ? { wasmBinary } : { locateFile: () => wasmUrl });
    core = wrapCore(mod);
  })();
  loading.catch(() => {
    loading = null;
  });
  return loading;
}

export function coreReady(): boolean {
  return core !== null;
}

/** Runs one core command. Before the module is loaded this is a programming error, not a user failure. */
export function call<T>(command: string, args: unknown = {}, input?: Uint8Array): CoreReply<T> {
  if (!core) throw new Error(`core not loaded (${command})`);
  const reply = core.call(command, args, input);
  if (reply.ok) return { ok: true, value: reply.value as T, bytes: reply.bytes };
  return { ok: false, error: reply.error ?? '' };
}

/** Like call, for commands that cannot fail on valid arguments: a failure is thrown as a bug. */
export function callValue<T>(command: string, args: unknown = {}): T {
  const reply = call<T>(command, args);
  if (!reply.ok) throw new Error(`${command}: ${reply.error}`);
  return reply.value;
}

export { packInputs };
