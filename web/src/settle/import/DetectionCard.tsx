// What the columns were recognised as, with the way to change it.
import { callValue } from '../../core/core';
import { format } from '../../core/format';
import type { Computed, SettleSnapshot } from '../sessionTypes';

export function DetectionCard({ snap, computed, problem, openEditor }: { snap: SettleSnapshot; computed: Computed; problem: boolean; openEditor: () => void }) {
  const summary = callValue<string>('import.mappingSummary', { mapping: computed.mapping });
  const totals = computed.result.totals;
  const unit = snap.view?.unitKrw ?? 1;
  return (
    <div class="card detection">
      <h3>{problem ? '알아본 칸' : <>{<span aria-hidden="true">✓ </span>}{snap.choices.mapping ? '직접 지정한 열 인식' : '자동 인식 완료'}</>}</h3>
      <p>{summary}</p>
      {!problem && totals && (
        <p class="figures">
          <span>{`${format.count(totals.groupCount ?? computed.result.groups.length)}개 그룹`}</span>
          <span>{`${format.count(totals.uniqueSubjects ?? 0)}명`}</span>
          <span>{`총 ${format.count(totals.totalAmount ?? 0)}${unit === 1 ? '원' : '개'}`}</span>
        </p>
      )}
      <button type="button" class="link" onClick={openEditor}>
        열 인식 바꾸기
      </button>
    </div>
  );
}
