// A modal sheet over the editor for the detailed settings (fee rules, codes):
// focus moves in on opening and back on closing, Escape and "완료" close it.
import type { ComponentChildren } from 'preact';
import { useEffect, useId, useRef } from 'preact/hooks';

export interface EditorSheetProps {
  title: string;
  onClose: () => void;
  children: ComponentChildren;
}

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea, [href], [tabindex="0"]';

// Tab from the last control goes to the first and Shift+Tab from the first to the last.
function keepFocusInside(e: KeyboardEvent, sheet: HTMLElement | null) {
  const controls = sheet ? [...sheet.querySelectorAll<HTMLElement>(FOCUSABLE)] : [];
  if (!controls.length) return;
  const first = controls[0];
  const last = controls[controls.length - 1];
  if (e.shiftKey && (document.activeElement === first || document.activeElement === sheet)) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && document.activeElement === last) {
    e.preventDefault();
    first.focus();
  }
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
          } else if (e.key === 'Tab') keepFocusInside(e, sheet.current);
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
