// One recipient's transfer rebuilt as signed lines that add up to it, with
// the why-line, the agency's statement print and the hand-over to the
// assistant; the core writes the lines, the sheet lays them out.
import { useEffect, useState } from 'preact/hooks';
import type { SettleContext } from '../sessionTypes';
import { AssistantButton } from '../widgets/AssistantButton';
import { EditorSheet } from '../widgets/EditorSheet';
import type { TransferLine, TransferSheetModel } from './transferModel';

export function TransferSheet({ ctx, line, onClose }: { ctx: SettleContext; line: TransferLine; onClose: () => void }) {
  const [sheet, setSheet] = useState<TransferSheetModel | string | null>(null);
  useEffect(() => {
    let current = true;
    void ctx.transferSheet({ kind: line.kind, name: line.name }).then((s) => current && setSheet(s));
    return () => {
      current = false;
    };
  }, [ctx, line.kind, line.name]);
  const model = typeof sheet === 'object' ? sheet : null;
  return (
    <EditorSheet title={model?.title ?? `${line.name} 이체액 계산`} onClose={onClose}>
      {typeof sheet === 'string' && (
        <p class="alert" role="alert">
          {sheet}
        </p>
      )}
      {model && (
        <div class="transfer-sheet">
          <p class="muted">{model.side}</p>
          <p class="muted">{model.heroLabel}</p>
          <p class={`sheet-amount${model.negative ? ' negative' : ''}`}>{model.transferText}</p>
          {model.badge && <span class="badge warn">{model.badge}</span>}
          <p class="sheet-lead">{model.why}</p>
          {model.listName && (
            <ol class="explanation-lines" aria-label={model.listName}>
              {model.lines.map((l) => (
                <li key={l.key} class={l.subtotal ? 'subtotal' : ''}>
                  <span class="explanation-label">
                    {l.label}
                    {l.note && <span class="hint"> {l.note}</span>}
                  </span>
                  <span class="explanation-value" aria-hidden="true">
                    {l.value}
                  </span>
                  <span class="visually-hidden">{l.spoken}</span>
                </li>
              ))}
            </ol>
          )}
          {model.footer && <p class="muted">{model.footer}</p>}
          <div class="transfer-actions">
            {model.print && (
              <button type="button" onClick={() => ctx.print(model.print!.target)}>
                {model.print.label}
              </button>
            )}
            <AssistantButton assistant={model.assistant} onClose={onClose} />
          </div>
        </div>
      )}
    </EditorSheet>
  );
}
