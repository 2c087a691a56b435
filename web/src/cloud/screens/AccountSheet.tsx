// The account sheet. Sign-in, the vault and teams are not available yet: the
// sheet says so plainly instead of offering forms that would not work.
import { JOIN_STORAGE_KEY } from '../../app/startup';
import { SheetFrame, type SheetProps } from './SheetFrame';

export function AccountSheet(props: SheetProps) {
  const invited = props.open && sessionStorage.getItem(JOIN_STORAGE_KEY) !== null;
  return (
    <SheetFrame {...props} id="account-sheet" title="로그인">
      <p class="sheet-lead">계정 기능은 아직 열리지 않았어요.</p>
      <p>지금은 로그인, 설정 보관함, 팀 함께 쓰기를 쓸 수 없어요. 로그인하지 않아도 후원 파일을 넣고 정산하는 데는 문제가 없어요.</p>
      {invited && <p class="sheet-note">팀 초대 링크로 들어오셨지만, 팀 기능이 아직 열리지 않아 지금은 초대를 받을 수 없어요.</p>}
      <p class="sheet-note">로그인하지 않은 동안에는 요율 · 계좌 · 엔터 설정이 저장되지 않아요. 창을 닫으면 이번에 넣은 설정이 사라져요.</p>
    </SheetFrame>
  );
}
