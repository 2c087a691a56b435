// The settle tab for now: pick or drop donation files and see the BJ groups the
// core found. A stand-in for the full settle screen, and it says so.
import { format } from '../core/format';
import { getPlatform } from '../platform/platform';
import { DropZone } from './DropZone';
import type { SettleContext } from './settleContext';
import { useSettle } from './useSettle';

export function SettleScreen({ ctx }: { ctx: SettleContext }) {
  const state = useSettle(ctx);
  const pick = () => ctx.importFrom(async () => (await getPlatform()).openFiles());
  const groups = state.computed?.result.groups ?? [];
  const amountLabel = format.amountLabel(state.computed?.unitKrw ?? undefined);

  return (
    <section class="settle" aria-labelledby="settle-title">
      <h1 id="settle-title" class="visually-hidden">
        정산
      </h1>
      <DropZone label="후원 파일 놓는 곳" onFiles={(obtain) => ctx.importFrom(obtain)}>
        <p>후원 파일(CSV · 엑셀)을 여기로 끌어다 놓거나 골라 주세요. 여러 회차를 한 번에 넣어도 돼요.</p>
        <button type="button" class="primary" onClick={pick} disabled={state.importing} data-testid="pick-files">
          {state.importing ? '파일 읽는 중…' : '후원 파일 선택'}
        </button>
      </DropZone>
      {state.importError && (
        <p class="alert" role="alert">
          {state.importError}
        </p>
      )}
      {state.computed && (
        <div class="interim">
          <p class="interim-note">미리 보기: BJ별 후원 합계예요. 지급액 계산과 설정 화면은 아직 준비 중이에요.</p>
          <table class="groups" data-testid="groups">
            <thead>
              <tr>
                <th scope="col">BJ</th>
                <th scope="col">후원 건수</th>
                <th scope="col">{amountLabel} 합계</th>
              </tr>
            </thead>
            <tbody>
              {groups.map((g) => (
                <tr key={g.name} data-row={g.name}>
                  <th scope="row">{g.name}</th>
                  <td class="num">{format.count(g.count)}</td>
                  <td class="num">{format.count(g.totalAmount)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
