// Last season's supports, deductions and expenses are still in: clear them
// for a new season (after an inline confirmation) or keep them.
import { useEffect, useRef, useState } from 'preact/hooks';
import { format } from '../../core/format';
import type { SettleContext, SettleSnapshot } from '../sessionTypes';

export function CarryOverCard({ ctx, snap }: { ctx: SettleContext; snap: SettleSnapshot }) {
  const [confirming, setConfirming] = useState(false);
  const cancel = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (confirming) cancel.current?.focus();
  }, [confirming]);
  const carry = snap.view?.carryOver;
  if (!carry) return null;
  const who = carry.season ? `「${carry.season}」` : '지난 정산';
  return (
    <div class="card carry-over" role="region" aria-labelledby="carry-over-title">
      <h3 id="carry-over-title">지난 시즌 값이 남아 있어요</h3>
      <p>{`${who}의 지원금 · 공제 · 지출 ${format.count(carry.lines)}줄이 그대로 들어가 있어요. 새 시즌이면 비워 주세요.`}</p>
      {confirming ? (
        <div class="inline-confirm" role="group" aria-label="새 시즌이라 비우기">
          <p>{`지원금 · 공제 · 지출 ${format.count(carry.lines)}줄과 정산일을 비울까요?`}</p>
          <button type="button" class="danger" onClick={() => void ctx.edit('clearCarryOver', {}).then(() => setConfirming(false))}>
            비우기
          </button>
          <button
            type="button"
            ref={cancel}
            onClick={() => setConfirming(false)}
            onKeyDown={(e) => e.key === 'Escape' && setConfirming(false)}
          >
            취소
          </button>
        </div>
      ) : (
        <div class="actions">
          <button type="button" onClick={() => setConfirming(true)}>
            새 시즌이라 비우기
          </button>
          <button type="button" onClick={() => void ctx.edit('keepCarryOver', {})}>
            같은 시즌이에요
          </button>
        </div>
      )}
    </div>
  );
}
