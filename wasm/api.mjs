// Thin JavaScript side of the module: JSON in, JSON (and bytes) out.
// Used by the interface and by the parity tests under Node.

// The reply arrives as a view of its UTF-8 bytes in the module's memory.
const replyText = new TextDecoder();
// The lists' texts are cut at counted offsets: a U+FEFF that opens the first
// text is part of it, not a byte order mark to drop.
const listTexts = new TextDecoder('utf-8', { ignoreBOM: true });

// Long lists of records come beside the JSON as columns: the texts (one
// decode, cut where each ends; repeats sent once) and the cells as numbers,
// text cells naming their text. They become the very objects the JSON would
// have held, keys in the same order, put where the reply left "[]".
function placeLists(value, described, [textBytes, textEnds, ...cells]) {
  const joined = listTexts.decode(textBytes);
  const texts = new Array(described.texts);
  for (let i = 0, start = 0; i < texts.length; i++) {
    texts[i] = joined.slice(start, textEnds[i]);
    start = textEnds[i];
  }
  described.lists.forEach(({ at, fields: names, isText, rows }, n) => {
    // Keys that are property names already: a string fresh from JSON.parse
    // would be looked up in the engine's name table on every store.
    const fields = names.map((name) => Object.keys({ [name]: 0 })[0]);
    const list = new Array(rows);
    const width = fields.length;
    const cellsOf = cells[n];
    for (let r = 0, c = 0; r < rows; r++) {
      const record = {};
      for (let f = 0; f < width; f++, c++) record[fields[f]] = isText[f] ? texts[cellsOf[c]] : cellsOf[c];
      list[r] = record;
    }
    let holder = value;
    for (const key of at.slice(0, -1)) holder = holder[key];
    holder[at[at.length - 1]] = list;
  });
}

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
        if (reply.lists) {
          placeLists(reply.value, reply.lists, mod.replyLists());
          delete reply.lists;
        }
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
