import { describe, expect, it } from 'vitest';
import { wrapCore } from '../../src/core/generated/api.mjs';

// A stand-in for the module that answers one reply with its lists apart,
// laid out as the module lays them out.
function moduleAnswering(reply: unknown, texts: string[], cells: number[][]) {
  const encoder = new TextEncoder();
  const bytes = encoder.encode(texts.join(''));
  let end = 0;
  const ends = Uint32Array.from(texts, (t) => (end += t.length));
  return {
    HEAPU8: new Uint8Array(16),
    _malloc: () => 8,
    _free: () => {},
    callCommand: () => encoder.encode(JSON.stringify(reply)),
    replyLists: () => [bytes, ends, ...cells.map((c) => Float64Array.from(c))],
    outputBytes: () => new Uint8Array(0),
    releaseOutput: () => {},
  };
}

describe('lists handed over beside the reply', () => {
  it('become the records in place, keys in order, texts cut where they end', () => {
    const texts = ['\uFEFF첫', '', '😀별', 'a"b\\c\u2028'];
    const reply = {
      ok: true,
      value: { computed: { result: { issues: [], totals: 1 }, unassigned: [], after: true } },
      lists: {
        texts: texts.length,
        lists: [
          { at: ['computed', 'result', 'issues'], fields: ['rowIndex', 'note'], isText: [false, true], rows: 2 },
          { at: ['computed', 'unassigned'], fields: ['nick', 'amount', 'source'], isText: [true, false, true], rows: 1 },
        ],
      },
    };
    const core = wrapCore(moduleAnswering(reply, texts, [[1, 0, 2, 3], [2, -9007199254740991, 1]]));
    const answer = core.call('import.inspect', {}, new Uint8Array([1]));
    expect(JSON.stringify(answer)).toBe(
      JSON.stringify({
        ok: true,
        value: {
          computed: {
            result: { issues: [{ rowIndex: 1, note: '\uFEFF첫' }, { rowIndex: 2, note: 'a"b\\c\u2028' }], totals: 1 },
            unassigned: [{ nick: '😀별', amount: -9007199254740991, source: '' }],
            after: true,
          },
        },
      }),
    );
  });
});
