// A plain list of the settlement's rows, each opening its detail sheet, for
// as long as the overview has no BJ table of its own to open them from.
import type { SettleSnapshot } from '../sessionTypes';

export function RowOpeners({ snap, openSheet }: { snap: SettleSnapshot; openSheet: (name: string) => void }) {
  const rows = snap.view?.payout?.rows ?? [];
  if (!rows.length) return null;
  return (
    <nav class="card sheet-openers" aria-label="BJ 상세 보기">
      {rows.map((r) => (
        <button key={r.name} type="button" data-bj={r.name} onClick={() => openSheet(r.name)}>
          {r.name}
        </button>
      ))}
    </nav>
  );
}
