// The workspace sheet. Several workspaces and moving them to another machine
// are not available yet: the sheet shows the one workspace of this window.
import { SheetFrame, type SheetProps } from './SheetFrame';

export function WorkspaceSheet(props: SheetProps & { workspaceName: string }) {
  return (
    <SheetFrame {...props} id="workspace-sheet" title="작업공간">
      <p class="sheet-lead">
        지금 열린 작업공간: <strong>{props.workspaceName}</strong>
      </p>
      <p>작업공간을 여러 개 두고 바꾸거나, 설정을 파일로 다른 기기에 옮기는 기능은 아직 열리지 않았어요. 지금은 이 작업공간 하나로 정산해요.</p>
      <p class="sheet-note">로그인하지 않은 동안에는 설정이 저장되지 않아요. 창을 닫으면 이번에 넣은 설정이 사라져요.</p>
    </SheetFrame>
  );
}
