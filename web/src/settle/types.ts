// The parts of the core's import answer that the screens read so far.
export interface ImportedSummary {
  name: string;
  text: string;
  rounds: string[];
}

export interface GroupSummary {
  name: string;
  count: number;
  totalAmount: number;
  isRepresentative?: boolean;
  isUnassigned?: boolean;
}

export interface Computed {
  rowCount: number;
  rounds: string[];
  unitKrw?: number;
  result: { groups: GroupSummary[] };
}
