// Every workspace as my page shows it, read by the core from the books.
import { callValue } from '../core/core';
import type { WorkspaceMeta } from '../cloud/workspaceStore';

export interface CrewTexts {
  platformSeason: string;
  bjs: string;
  noAccount: string;
  noRate: string;
  nextPay: string;
  lastFinal: string;
  links: string;
  soonLinks: string;
}

export interface CrewSummary {
  bjs: number;
  noAccount: number;
  noRate: number;
  finals: number;
  openLinks: number;
  soonLinks: number;
  nextPay: { date: string; days: number; tone: '' | 'warn' | 'danger'; dateText: string; deadline: string } | null;
  text: CrewTexts;
}

export interface CrewRecord {
  period: string;
  excluded: string;
  final: boolean;
  on: string;
  transferTotal: string;
  paid: string;
  returned: string;
  held: string;
  margin: string;
}

export interface Crew {
  id: string;
  name: string;
  active: boolean;
  /** Null when the stored settings cannot be read (then `problem` says so). */
  summary: CrewSummary | null;
  records: CrewRecord[];
  problem?: string;
}

export interface Crews {
  crews: Crew[];
  /** Whether the books hold settings worth resuming, beside a loaded file. */
  holdsSettings: boolean;
}

export function readCrews(meta: WorkspaceMeta, payout: string, today: string): Crews {
  return callValue<Crews>('workspaces.crews', { meta, payout, today });
}
