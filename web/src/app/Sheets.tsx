// The account and workspace sheets: their code loads on demand (and in the
// background once the page is idle); each is mounted the first time it opens
// and stays mounted, so what it holds survives closing it.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { errorText } from '../core/format';
import { onDemand, type OnDemand } from './onDemand';

export type SheetId = 'account' | 'workspace';

interface SheetComponentProps {
  open: boolean;
  onClose: () => void;
}
type SheetComponent = ComponentType<SheetComponentProps>;

export const SHEET_CODE: Record<SheetId, OnDemand<SheetComponent>> = {
  account: onDemand(() => import('../cloud/screens/AccountSheet').then((m) => m.AccountSheet as SheetComponent)),
  workspace: onDemand(() => import('../cloud/screens/WorkspaceSheet').then((m) => m.WorkspaceSheet)),
};

/** Loads both sheets in the background; a failure is ignored and the sheet loads again when opened. */
export function preloadSheets(): void {
  SHEET_CODE.account.preload();
  SHEET_CODE.workspace.preload();
}

const SHEET_NAMES: Record<SheetId, string> = { account: '계정', workspace: '작업공간' };

export function SheetSlot(props: { code: OnDemand<SheetComponent>; name: string } & SheetComponentProps) {
  const { code, open } = props;
  const [component, setComponent] = useState<SheetComponent | null>(() => code.current());
  const [error, setError] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);

  // Every opening (and every retry) while the code is missing asks for it again.
  useEffect(() => {
    if (!open || component) return;
    let live = true;
    setError(null);
    code.load().then(
      (c) => live && setComponent(() => c),
      (e) => live && setError(e),
    );
    return () => {
      live = false;
    };
  }, [open, attempt]);

  const waiting = open && !component;
  useEffect(() => {
    if (!waiting) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') props.onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [waiting]);

  if (component) {
    const Sheet = component;
    return <Sheet open={open} onClose={props.onClose} />;
  }
  if (!open) return null;
  return (
    <div class="sheet-layer">
      <div class="sheet-backdrop" onClick={props.onClose} />
      <section class="sheet" role="dialog" aria-modal="true" aria-label={props.name} aria-busy={error ? undefined : 'true'}>
        {error !== null && (
          <>
            <p role="alert" class="alert">
              {props.name} 창을 불러오지 못했어요. 연결을 확인하고 다시 시도해 주세요. 원래 오류: {errorText(error)}
            </p>
            <div class="prompt-actions">
              <button type="button" class="primary" onClick={() => setAttempt((n) => n + 1)}>
                다시 시도
              </button>
              <button type="button" onClick={props.onClose}>
                닫기
              </button>
            </div>
          </>
        )}
      </section>
    </div>
  );
}

/** Every sheet opened at least once in this visit, the open one shown. */
export function Sheets(props: { open: SheetId | null; onClose: () => void }) {
  const [mounted, setMounted] = useState<SheetId[]>([]);
  useEffect(() => {
    if (props.open && !mounted.includes(props.open)) setMounted([...mounted, props.open]);
  }, [props.open]);
  const shown = props.open && !mounted.includes(props.open) ? [...mounted, props.open] : mounted;
  return (
    <>
      {shown.map((id) => (
        <SheetSlot
          key={id}
          code={SHEET_CODE[id]}
          name={SHEET_NAMES[id]}
          open={props.open === id}
          onClose={props.onClose}
        />
      ))}
    </>
  );
}
