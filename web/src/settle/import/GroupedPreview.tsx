// The grouped preview shown while payout calculation is off.
import { ROW_MARKER } from '../../app/reveal';
import { useRevealed } from '../../app/useRevealed';
import { format } from '../../core/format';
import type { Computed } from '../sessionTypes';

export function GroupedPreview({ computed }: { computed: Computed }) {
  const groups = computed.result.groups;
  const totals = computed.result.totals;
  const recent = useRevealed();
  return (
    <section class="card grouped-preview" aria-labelledby="grouped-title">
      <h2 id="grouped-title">
        미리보기 · 그룹별 <span class="muted">(엑셀 받기 전 확인)</span>
      </h2>
      {groups.length ? (
        <table class="groups" data-testid="groups">
          <thead>
            <tr>
              <th scope="col">그룹</th>
              <th scope="col">건수</th>
              <th scope="col">대상자</th>
              <th scope="col">총 금액</th>
            </tr>
          </thead>
          <tbody>
            {groups.map((g) => (
              <tr key={g.name} class={recent(g.name) ? 'recent' : undefined} {...{ [ROW_MARKER]: g.name }}>
                <th scope="row">
                  {g.name}
                  {g.isRepresentative && <span class="badge">대표</span>}
                  {g.isUnassigned && <span class="badge">주인 없음</span>}
                </th>
                <td class="num">{format.count(g.count)}</td>
                <td class="num">{format.count(g.uniqueSubjects ?? 0)}</td>
                <td class="num">{format.count(g.totalAmount)}</td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr>
              <th scope="row">합계</th>
              <td class="num">{format.count(totals?.count ?? 0)}</td>
              <td class="num">{format.count(totals?.uniqueSubjects ?? 0)}</td>
              <td class="num">{format.count(totals?.totalAmount ?? 0)}</td>
            </tr>
          </tfoot>
        </table>
      ) : (
        <p>집계된 그룹이 없어요. 위 열 인식에서 금액 · 그룹 열을 골라 주세요.</p>
      )}
    </section>
  );
}
