// Thin JavaScript side of the module: JSON in, JSON (and bytes) out.
// Used by the interface and by the parity tests under Node.

// The reply arrives as a view of its UTF-8 bytes in the module's memory.
const replyText = new TextDecoder();

/** Wraps an instantiated module. `call` returns {ok, value|error, bytes?}. */
export function wrapCore(mod) {
  return {
    call(command, args = {}, input) {
      let ptr = 0;
      const len = input ? input.length : 0;
      if (len > 0) {
        ptr = mod._malloc(len);
        if (!ptr) return { ok: false, error: '메모리가 모자라요. 파일을 나눠서 다시 해 주세요.' };
        mod.HEAPU8.set(input, ptr);
      }
      try {
        const reply = JSON.parse(replyText.decode(mod.callCommand(command, JSON.stringify(args), ptr, len)));
        const view = mod.outputBytes();
        if (view.length > 0) reply.bytes = new Uint8Array(view);
        mod.releaseOutput();
        return reply;
      } finally {
        if (ptr) mod._free(ptr);
      }
    },
  };
}

/** Joins several byte arrays into one input and returns the slices that name them. */
export function packInputs(parts) {
  const total = parts.reduce((n, p) => n + p.length, 0);
  const input = new Uint8Array(total);
  const slices = [];
  let offset = 0;
  for (const p of parts) {
    input.set(p, offset);
    slices.push({ offset, length: p.length });
    offset += p.length;
  }
  return { input, slices };
}
