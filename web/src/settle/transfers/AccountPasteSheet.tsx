// "계좌 한 번에 넣기": accounts pasted from a spreadsheet, read by the core
// line by line (new, same, unknown name, same name twice, unreadable), then
// applied in one edit.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SettleContext } from '../sessionTypes';
import { EditorSheet } from '../widgets/EditorSheet';
import type { AccountPasteModel } from './transferModel';

export function AccountPasteSheet({ ctx, onClose }: { ctx: SettleContext; onClose: () => void }) {
  const [text, setText] = useState('');
  const [model, setModel] = useState<AccountPasteModel | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const area = useRef<HTMLTextAreaElement>(null);
  // Read again on every change; an answer for an older text is dropped.
  useEffect(() => {
    let current = true;
    void ctx.accountPaste(text).then((m) => {
      if (!current) return;
      if (typeof m === 'string') setMessage(m);
      else setModel(m);
    });
    return () => {
      current = false;
    };
  }, [ctx, text]);

  const apply = async () => {
    if (!model || model.applyDisabled) return;
    const refused = await ctx.runCoreEdit(model.applyEdit);
    setMessage(refused ?? model.appliedText);
    if (refused) return;
    // The applied lines go; the emptied field takes the focus the gone button had.
    setText('');
    area.current?.focus();
  };

  return (
    <EditorSheet title={model?.title ?? '계좌 한 번에 넣기'} onClose={onClose}>
      {model && <p class="hint">{model.hint}</p>}
      <textarea
        ref={area}
        class="paste-area"
        aria-label="붙여 넣을 계좌 목록"
        rows={6}
        placeholder={model?.placeholder}
        value={text}
        onInput={(e) => {
          setText((e.currentTarget as HTMLTextAreaElement).value);
          setMessage(null);
        }}
      />
      {model && model.lines.length > 0 && (
        <>
          <p>{model.summary}</p>
          <ul class="paste-lines">
            {model.lines.map((l) => (
              <li key={l.line} class={`paste-line ${l.status}`}>
                <strong>{l.name || `${l.line}째 줄`}</strong> <span class="badge">{l.statusLabel}</span>{' '}
                <span class="hint">{l.account}</span>
                {l.note && <p class="hint warn">{l.note}</p>}
                {l.warnings.map((w) => (
                  <p key={w} class="hint warn">
                    {w}
                  </p>
                ))}
              </li>
            ))}
          </ul>
          <button type="button" class="primary" disabled={model.applyDisabled} onClick={() => void apply()}>
            {model.applyLabel}
          </button>
        </>
      )}
      {message && (
        <p class="save-status" role="status">
          {message}
        </p>
      )}
    </EditorSheet>
  );
}
