// Rank labels and prizes: the file's labels in rank order, prize edits by
// label, and which BJs still need a rank in which round.
import type { Line } from '../sessionTypes';

const RANK_ORDER = ['대표', '이사', '실장', '부장', '차장', '과장', '대리', '주임', '사원', '신입', '인턴', '알바', '벌레'];

/** Distinct labels in the fixed rank order, unknown labels after them as first met. */
export function inRankOrder(labels: Iterable<string>): string[] {
  const seen = [...new Set([...labels].map((l) => l.trim()).filter((l) => l))];
  const known = RANK_ORDER.filter((r) => seen.includes(r));
  return [...known, ...seen.filter((l) => !RANK_ORDER.includes(l))];
}

/** The rank labels the file names (round → BJ → label). */
export function fileRankLabels(fileRanks: Record<string, Record<string, string>> | undefined): string[] {
  return inRankOrder(Object.values(fileRanks ?? {}).flatMap((byBj) => Object.values(byBj)));
}

/** The prize list with one label's prize set: 0 removes it, a new label is appended. */
export function withPrize(prizes: Line[], label: string, amount: number): Line[] {
  const at = prizes.findIndex((p) => p.label.trim() === label);
  if (amount === 0) return prizes.filter((_, i) => i !== at);
  if (at < 0) return [...prizes, { label, amount }];
  return prizes.map((p, i) => (i === at ? { ...p, amount } : p));
}

export interface RankNeeds {
  /** Rounds with at least one BJ to rank, in round order. */
  rounds: string[];
  /** BJs to rank in any of them, in the given order. */
  bjs: string[];
  /** round → the BJs that need a rank there. */
  needs: Map<string, Set<string>>;
}

/**
 * Payable BJs without a rank from the file, per round; a round that has file
 * ranks asks only about the BJs appearing in it.
 */
export function rankNeeds(
  rounds: string[],
  payable: string[],
  fileRanks: Record<string, Record<string, string>> | undefined,
  roundBjs: Record<string, string[]> | undefined,
): RankNeeds {
  const needs = new Map<string, Set<string>>();
  for (const round of rounds) {
    const ranked = fileRanks?.[round] ?? {};
    const hasRanks = Object.keys(ranked).length > 0;
    const appearing = new Set(roundBjs?.[round] ?? []);
    const need = payable.filter((bj) => !ranked[bj] && (!hasRanks || appearing.has(bj)));
    if (need.length) needs.set(round, new Set(need));
  }
  const bjs = payable.filter((bj) => [...needs.values()].some((s) => s.has(bj)));
  return { rounds: rounds.filter((r) => needs.has(r)), bjs, needs };
}
