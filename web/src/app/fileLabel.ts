// The loaded file as the top bar names it: season and rounds when known, else
// the file name; the donation count follows once the file is interpreted.
import { format } from '../core/format';

export const MAX_LISTED_ROUNDS = 4;

export interface FileLabelInput {
  fileName: string;
  seasonName?: string;
  rounds?: string[];
  rowCount?: number;
}

export function fileLabel({ fileName, seasonName, rounds = [], rowCount }: FileLabelInput): string {
  const season = seasonName?.trim() ?? '';
  let label = fileName;
  if (season && rounds.length > MAX_LISTED_ROUNDS) label = `${season} · ${rounds.length}회차`;
  else if (season && rounds.length) label = `${season} · ${rounds.join(', ')}`;
  else if (season) label = season;
  if (rowCount !== undefined) label += ` · 후원 ${format.count(rowCount)}건`;
  return label;
}
