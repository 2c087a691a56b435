// The notice my page shows while the account needs a step (a badge in the warn
// tone): what it means, and the label of the button that opens the account sheet.
import type { AccountBadge } from '../cloud/saveStatus';

const NOTICES: Record<string, { text: string; button?: string }> = {
  '보관함 만들기': { text: '보관 비밀번호를 정하면 요율 · 계좌 · 엔터 설정을 계정에 잠가 두고 어느 기기에서나 불러와요.' },
  '보관함 열기': { text: '보관함이 잠겨 있어 계정에 둔 설정을 아직 못 불러왔어요.' },
  '복구 키 보관': { text: '복구 키를 아직 보관하지 않았어요. 보관 비밀번호를 잊으면 이 키로만 열 수 있어요.' },
  '불러오지 못함': { text: '계정에서 설정을 불러오지 못했어요.', button: '계정 창 열기' },
  '저장 못 함': { text: '마지막 변경을 계정에 저장하지 못했어요.', button: '계정 창 열기' },
  '다른 기기와 다름': { text: '다른 기기에서 바꾼 설정과 이 기기의 설정이 달라요.', button: '계정 창 열기' },
};

export function accountNotice(badge: AccountBadge | null): { text: string; button: string } | null {
  if (!badge || badge.tone !== 'warn') return null;
  const known = NOTICES[badge.text];
  if (!known) return { text: `계정: ${badge.text}`, button: badge.text };
  return { text: known.text, button: known.button ?? badge.text };
}
