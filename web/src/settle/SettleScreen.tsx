// The settle tab: one question at a time while setting up a season (flow),
// or every input beside the results (overview).
import { useEffect, useRef, useState } from 'preact/hooks';
import { endFlow, initialMode, type Mode } from './flow';
import { FlowView } from './FlowView';
import { OverviewView } from './OverviewView';
import { forgetOverview, overviewRemembered, rememberOverview } from './overviewKey';
import { PrintView } from './print/PrintView';
import { StreamerSheet } from './sheets/StreamerSheet';
import type { SettleContext, StepId } from './sessionTypes';
import { useSettle } from './useSettle';
import './settle.css';

export function SettleScreen({ ctx }: { ctx: SettleContext }) {
  const snap = useSettle(ctx);
  const [mode, setMode] = useState<Mode | null>(null);
  const fileName = snap.file?.name ?? null;
  const lastFile = useRef<string | null>(fileName);
  const [focusRequest, setFocusRequest] = useState<{ step: StepId; n: number } | null>(null);
  const [sheetName, setSheetName] = useState<string | null>(null);
  // Where focus goes back when the sheet closes: the opener, or the button of the streamer shown last.
  const sheetReturn = useRef<{ opener: HTMLElement | null; opened: string; shown: string; closing: boolean } | null>(null);

  useEffect(() => {
    const back = sheetReturn.current;
    if (sheetName !== null || !back?.closing) return;
    sheetReturn.current = null;
    const named = [...document.querySelectorAll<HTMLElement>('[data-bj]')].find((el) => el.dataset.bj === back.shown);
    const target = back.shown !== back.opened && named ? named : back.opener?.isConnected ? back.opener : named;
    target?.focus();
  }, [sheetName]);

  useEffect(() => {
    if (!mode && snap.view) setMode(initialMode(snap.view.steps, fileName !== null, overviewRemembered(fileName)));
  }, [snap.view, mode, fileName]);

  // The file went away under the overview: back to the file question.
  useEffect(() => {
    if (lastFile.current !== null && fileName === null && mode?.kind === 'overview') setMode(endFlow(false));
    lastFile.current = fileName;
  }, [fileName, mode]);

  useEffect(() => {
    if (mode?.kind === 'overview' && fileName) rememberOverview(fileName);
    else if (mode) forgetOverview();
  }, [mode, fileName]);

  if (!snap.view || !mode) {
    return (
      <section class="settle" aria-busy="true">
        <p class="muted">정산 화면을 준비하고 있어요…</p>
      </section>
    );
  }

  // From the overview a step opens in place; a repeated request focuses it again.
  const open = (step: StepId) => setFocusRequest((prev) => ({ step, n: (prev?.n ?? 0) + 1 }));
  const openSheet = (name: string) => {
    sheetReturn.current = { opener: document.activeElement as HTMLElement | null, opened: name, shown: name, closing: false };
    setSheetName(name);
  };
  const moveSheet = (name: string) => {
    if (sheetReturn.current) sheetReturn.current.shown = name;
    setSheetName(name);
  };
  const closeSheet = () => {
    if (sheetReturn.current) sheetReturn.current.closing = true;
    setSheetName(null);
  };
  return (
    <section class="settle">
      {mode.kind === 'flow' ? (
        <FlowView ctx={ctx} snap={snap} step={mode.step} setMode={setMode} />
      ) : (
        <OverviewView
          ctx={ctx}
          snap={snap}
          openStep={open}
          openSheet={openSheet}
          focusRequest={focusRequest}
          restart={async () => {
            await ctx.edit('resetAnswers', {});
            setMode({ kind: 'flow', step: 'platform' });
          }}
        />
      )}
      {sheetName !== null && <StreamerSheet ctx={ctx} snap={snap} name={sheetName} onMove={moveSheet} onClose={closeSheet} />}
      {snap.printTarget && <PrintView ctx={ctx} target={snap.printTarget} />}
    </section>
  );
}
