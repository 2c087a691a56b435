// Types of the files copied from the WebAssembly build (see scripts/copy-core.mjs).
declare module '*/generated/tallybird.mjs' {
  const createTallybird: (options?: { wasmBinary?: ArrayBuffer | Uint8Array; locateFile?: (name: string) => string }) => Promise<unknown>;
  export default createTallybird;
}
declare module '*/generated/api.mjs' {
  export interface RawReply {
    ok: boolean;
    value?: unknown;
    error?: string;
    bytes?: Uint8Array;
  }
  export function wrapCore(mod: unknown): { call(command: string, args?: unknown, input?: Uint8Array): RawReply };
  export function packInputs(parts: Uint8Array[]): { input: Uint8Array; slices: { offset: number; length: number }[] };
}
