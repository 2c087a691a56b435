// Where this screen's settings are kept, and what a failed save means.
import { format } from '../core/format';
import type { SettleSnapshot } from './sessionTypes';
import { storageCardText } from './storageTexts';

export function StorageCard({ snap }: { snap: SettleSnapshot }) {
  // The vault comes later: a signed-in member's settings stay on this machine.
  const { title, text } = storageCardText(snap.persist, false, format.placeWord());
  return (
    <div class="card storage-card" role="region" aria-label={title}>
      <h2>{title}</h2>
      <p>{text}</p>
      {snap.storageError && (
        <p class="alert" role="alert">
          {snap.storageError}
        </p>
      )}
    </div>
  );
}
