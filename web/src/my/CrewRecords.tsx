// The "정산 기록" tab: one row per season and round of the chosen crew.
import type { Crew } from './crews';

export function CrewRecords({ crew }: { crew: Crew }) {
  return (
    <>
      <h2 id="crew-records-title">
        시즌 · 회차 기록 <span class="crew-records-name">{crew.name}</span>
      </h2>
      {crew.records.length === 0 ? (
        <p class="muted">아직 기록이 없어요. 정산 화면에서 이체 완료를 표시하거나 시즌을 확정하면 시즌 · 회차마다 여기 남아요.</p>
      ) : (
        <div class="table-scroll">
          <table class="groups crew-records" aria-labelledby="crew-records-title">
            <thead>
              <tr>
                <th scope="col">시즌 · 회차</th>
                <th scope="col">확정</th>
                <th scope="col" class="num">실이체 합계</th>
                <th scope="col" class="num">이체 완료</th>
                <th scope="col" class="num">돌아옴</th>
                <th scope="col" class="num">보류</th>
                <th scope="col" class="num">이익률</th>
              </tr>
            </thead>
            <tbody>
              {crew.records.map((r) => (
                <tr key={r.period}>
                  <th scope="row">
                    {r.period}
                    {r.excluded && <span class="record-excluded">{r.excluded}</span>}
                  </th>
                  <td>{r.final ? r.on : <span class="badge tone-warn">{r.on}</span>}</td>
                  <td class="num">{r.transferTotal}</td>
                  <td class="num">{r.paid}</td>
                  <td class="num">{r.returned && <span class="badge tone-danger">{r.returned}</span>}</td>
                  <td class="num">{r.held && <span class="badge tone-warn">{r.held}</span>}</td>
                  <td class="num">{r.margin}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </>
  );
}
