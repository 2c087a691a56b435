import { describe, expect, it } from 'vitest';
import { SEASON_EXAMPLE, TOOL_EXAMPLES } from '../../src/site/homeSlides';
import { TOOLS, TOOL_GROUPS } from '../../src/tools/catalogue';
import { TOOL_GROUP_IDS, TOOL_IDS } from '../../src/tools/catalogueIds';

// The home page's example figures are copy; these checks catch a mistyped digit.
describe('home examples add up', () => {
  it.each(Object.entries(TOOL_EXAMPLES))('%s', (_name, example) => {
    let running = 0;
    for (const row of example.rows) {
      if (row.total || row.sub) expect(row.krw, row.label).toBe(running);
      else running += row.minus ? -row.krw : row.krw;
    }
    expect(example.rows.some((r) => r.krw === example.result.krw)).toBe(true);
  });

  it.each(SEASON_EXAMPLE.rows)('season row $bj', (row) => {
    expect(row.payKrw - row.incomeTaxKrw - row.localTaxKrw).toBe(row.netKrw);
    expect(row.incomeTaxKrw % 10).toBe(0);
    expect(row.localTaxKrw).toBe(Math.floor(row.incomeTaxKrw / 100) * 10);
    expect(row.payKrw).toBeLessThanOrEqual(row.grossKrw);
  });
});

describe('tools catalogue', () => {
  it('lists the same groups and tools, in the same order, as the router knows', () => {
    expect(TOOL_GROUPS.map((g) => g.id)).toEqual([...TOOL_GROUP_IDS]);
    expect(TOOLS.map((t) => t.id)).toEqual([...TOOL_IDS]);
    for (const tool of TOOLS) expect(TOOL_GROUP_IDS).toContain(tool.group);
  });
});
