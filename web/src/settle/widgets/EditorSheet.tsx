// A modal sheet over the editor for the detailed settings (fee rules, codes):
// focus moves in on opening and back on closing, Escape and "완료" close it.
import type { ComponentChildren } from 'preact';
import { useEffect, useId, useRef } from 'preact/hooks';

export interface EditorSheetProps {
  title: string;
  onClose: () => void;
  children: ComponentChildren;
}

export function EditorSheet({ title, onClose, children }: EditorSheetProps) {
  const sheet = useRef<HTMLElement>(null);
  const titleId = useId();
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    sheet.current?.focus();
    return () => before?.focus?.();
  }, []);

  return (
    <div class="sheet-layer">
      <div class="sheet-backdrop" onClick={onClose} />
      <section
        class="sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        ref={sheet}
        onKeyDown={(e) => {
          if (e.key === 'Escape' && !e.defaultPrevented) {
            e.stopPropagation();
            onClose();
          }
        }}
      >
        <h2 id={titleId}>{title}</h2>
        {children}
        <div class="sheet-actions">
          <button type="button" class="primary" onClick={onClose}>
            완료
          </button>
        </div>
      </section>
    </div>
  );
}
