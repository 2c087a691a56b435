// Team dates as the sheet shows them: the local calendar day of a server time, "{month}월 {day}일".
import { format } from '../../core/format';

export function teamDate(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  const ymd = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  return format.koreanDate(ymd);
}

/** A save's moment as the sheet shows it: "{month}월 {day}일 {HH}:{MM}", local time. */
export function teamTime(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  return `${teamDate(iso)} ${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}
