// The operator's or agency's own calendar day of a server time.
import { format } from '../core/format';

/** The local calendar day of an ISO time, "YYYY-MM-DD". */
export function localDay(iso: string): string {
  const d = new Date(iso);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** "3월 7일" of the local day. */
export function localDate(iso: string): string {
  return format.koreanDate(localDay(iso));
}
