// Whether deleting an agency loses something typed, and the question asked first.
import { format } from '../../core/format';
import type { AgencyRecord } from '../sessionTypes';

/** True when the agency has members, a fee (a typed 0 too), an account, a business number or a code. */
export function deleteLosesData(agency: AgencyRecord, members: string[]): boolean {
  return (
    members.length > 0 ||
    agency.feePct != null ||
    !!agency.account?.trim() ||
    !!agency.bizNo?.trim() ||
    agency.codePct != null
  );
}

export function deleteQuestion(name: string, members: string[]): string {
  const object = `「${name}」${format.particle(name, '을/를')}`;
  if (!members.length) return `${object} 지우면 적어 둔 엔터피 · 계좌 · 사업자번호도 사라져요`;
  const shown = members.slice(0, 3).join(' · ');
  const more = members.length > 3 ? ` 외 ${members.length - 3}명` : '';
  return `${object} 지우면 소속 BJ ${members.length}명(${shown}${more})이 개인 지급으로 돌아가요`;
}
