// The frame of the account and workspace sheets: a side panel over the page
// that stays mounted once opened and is only hidden when closed.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';

export interface SheetProps {
  open: boolean;
  onClose: () => void;
}

export function SheetFrame(props: SheetProps & { id: string; title: string; children: ComponentChildren }) {
  const heading = useRef<HTMLHeadingElement>(null);
  const returnTo = useRef<HTMLElement | null>(null);
  const layer = useRef<HTMLDivElement>(null);
  const { open, onClose } = props;

  // A layout effect: the page behind is reachable again in the same commit that hides the sheet.
  useLayoutEffect(() => {
    if (!open) return;
    returnTo.current = document.activeElement as HTMLElement | null;
    // While open, the page behind cannot be reached by keyboard or pointer.
    const behind = [...(layer.current?.parentElement?.children ?? [])].filter(
      (el): el is HTMLElement => el !== layer.current && el instanceof HTMLElement && !el.inert,
    );
    for (const el of behind) el.inert = true;
    heading.current?.focus({ preventScroll: true });
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      for (const el of behind) el.inert = false;
      // Focus goes back to what opened the sheet, if it is still on the page.
      if (returnTo.current?.isConnected) returnTo.current.focus({ preventScroll: true });
    };
  }, [open]);

  const titleId = `${props.id}-title`;
  return (
    <div class="sheet-layer" hidden={!open} ref={layer}>
      <div class="sheet-backdrop" onClick={onClose} />
      <section class="sheet" id={props.id} role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <header class="sheet-head">
          <h2 id={titleId} ref={heading} tabIndex={-1}>
            {props.title}
          </h2>
          <button type="button" class="sheet-close" onClick={onClose}>
            닫기
          </button>
        </header>
        <div class="sheet-body">{props.children}</div>
      </section>
    </div>
  );
}
