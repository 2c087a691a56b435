// One streamer's detail sheet: what is transferred and why, line by line,
// the company's share, the rounds, and same-person links. Every text and
// amount comes from the core; the sheet only lays them out, with the
// streamer's own settings beside them.
import { useEffect, useId, useRef, useState } from 'preact/hooks';
import { AnimatedAmount } from '../widgets/AnimatedAmount';
import { AssistantButton } from '../widgets/AssistantButton';
import { keepFocusInside } from '../widgets/EditorSheet';
import type { SettleContext, SettleSnapshot, SheetLine, StreamerSheetModel } from '../sessionTypes';
import { StreamerLines, StreamerPayee, StreamerSettings } from './StreamerSettings';
import './sheets.css';

export interface StreamerSheetProps {
  ctx: SettleContext;
  snap: SettleSnapshot;
  name: string;
  /** Shows another streamer in the same sheet (previous/next). */
  onMove: (name: string) => void;
  onClose: () => void;
}

function Lines({ lines, label }: { lines: SheetLine[]; label: string }) {
  return (
    <div role="group" aria-label={label}>
      <dl class="sheet-lines">
        {lines.map((l, i) => (
          <div key={i} class={`sheet-line${l.total ? ' total' : ''}${l.negative ? ' negative' : ''}`}>
            <dt>{l.label}</dt>
            <dd>{l.value}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}

function Rounds({ rounds }: { rounds: NonNullable<StreamerSheetModel['rounds']> }) {
  return (
    <section class="sheet-part" aria-labelledby="sheet-rounds-title">
      <h3 id="sheet-rounds-title">회차별 정산</h3>
      <table class="sheet-rounds">
        <thead>
          <tr>
            {rounds.columns.map((c) => (
              <th key={c} scope="col">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rounds.rows.map((r) => (
            <tr key={r.round}>
              <th scope="row">{r.round}</th>
              {r.cells.map((c, i) => (
                <td key={i} class="num">
                  {c}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr>
            <th scope="row">{rounds.total.round}</th>
            {rounds.total.cells.map((c, i) => (
              <td key={i} class="num">
                {c}
              </td>
            ))}
          </tr>
        </tfoot>
      </table>
      {rounds.notes.map((n) => (
        <p key={n} class="sheet-note">
          {n}
        </p>
      ))}
    </section>
  );
}

function SamePerson({ ctx, sheet }: { ctx: SettleContext; sheet: StreamerSheetModel }) {
  const same = sheet.samePerson!;
  const selectId = useId();
  const [error, setError] = useState<string | null>(null);
  const run = async (p: Promise<string | null>) => setError(await p);
  const none = same.candidates.length === 0;
  return (
    <section class="sheet-part" aria-labelledby={`${selectId}-title`}>
      <h3 id={`${selectId}-title`}>같은 사람</h3>
      {same.skippedText && (
        <p class="sheet-note">
          {same.skippedText}{' '}
          <button type="button" onClick={() => void run(ctx.edit('splitSamePerson', { name: sheet.name }))}>
            같은 사람 풀기
          </button>
        </p>
      )}
      <label for={selectId}>같은 사람 (다른 이름으로 출연)</label>
      <select
        id={selectId}
        disabled={none}
        value=""
        onChange={(e) => {
          const from = (e.currentTarget as HTMLSelectElement).value;
          if (from) void run(ctx.edit('mergeSamePerson', { from, into: sheet.name }));
        }}
      >
        <option value="">{none ? '고를 다른 BJ가 없어요' : '다른 이름 고르기'}</option>
        {same.candidates.map((c) => (
          <option key={c} value={c}>
            {c}
          </option>
        ))}
      </select>
      <p class="hint">{same.help}</p>
      {same.merged.length > 0 && (
        <ul class="sheet-merged">
          {same.merged.map((m) => (
            <li key={m.name}>
              <strong>{m.name}</strong> <span class="muted">{m.status}</span>{' '}
              <button
                type="button"
                aria-label={`${m.name} 풀기`}
                onClick={() => void run(ctx.edit('splitSamePerson', { name: m.name }))}
              >
                풀기
              </button>
            </li>
          ))}
        </ul>
      )}
      {same.mergedDonations && <p class="muted">{same.mergedDonations}</p>}
      {error && (
        <p class="alert" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}

export function StreamerSheet({ ctx, snap, name, onMove, onClose }: StreamerSheetProps) {
  const [sheet, setSheet] = useState<StreamerSheetModel | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const panel = useRef<HTMLElement>(null);
  const title = useRef<HTMLHeadingElement>(null);
  const titleId = useId();

  // Asked again after every edit, since the figures may have moved.
  useEffect(() => {
    let current = true;
    void ctx.streamerSheet(name).then((r) => {
      if (!current) return;
      if (typeof r === 'string') {
        setSheet(null);
        setRefusal(r);
      } else {
        setSheet(r);
        setRefusal(null);
      }
    });
    return () => {
      current = false;
    };
  }, [ctx, name, snap.view]);

  useEffect(() => {
    title.current?.focus();
  }, []);

  // Escape closes wherever focus is, so the sheet can always be left by keyboard.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onClose]);

  // While the next streamer loads the last one stays, so the footer keeps its focus.
  const shown = sheet;
  return (
    <div class="sheet-layer">
      <div class="sheet-backdrop" onClick={onClose} />
      <section
        class="sheet streamer-sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        ref={panel}
        aria-busy={shown?.name === name ? undefined : 'true'}
        onKeyDown={(e) => {
          if (e.key === 'Tab') keepFocusInside(e, panel.current);
        }}
      >
        <div class="sheet-head">
          <button type="button" class="link" onClick={onClose}>
            BJ 목록으로
          </button>
          {shown?.season && <span class="muted">{shown.season}</span>}
        </div>
        <h2 id={titleId} tabIndex={-1} ref={title}>
          {shown?.name ?? name}
        </h2>
        {refusal && (
          <p class="alert" role="alert">
            {refusal}
          </p>
        )}
        {shown && (
          <>
            <section class="sheet-hero" aria-label="실제 이체할 금액">
              <p class="muted">실제 이체할 금액</p>
              <p class={`sheet-amount${shown.netPay < 0 ? ' negative' : ''}`}>
                <AnimatedAmount value={shown.netPay} text={shown.netText} />
              </p>
              <p class="sheet-lead">{shown.heroLine}</p>
              <AssistantButton assistant={shown.assistant} onClose={onClose} />
            </section>
            <StreamerSettings ctx={ctx} snap={snap} name={shown.name} />
            <section class="sheet-part">
              <h3>이렇게 계산했어요</h3>
              <Lines lines={shown.calculation} label="계산 과정" />
              {shown.calculationNote && <p class="sheet-note">{shown.calculationNote}</p>}
            </section>
            <section class="sheet-part">
              <h3>회사에 남는 돈</h3>
              <Lines lines={shown.company} label="회사 몫 계산" />
            </section>
            {shown.rounds && <Rounds rounds={shown.rounds} />}
            <StreamerLines ctx={ctx} snap={snap} name={shown.name} />
            {shown.samePerson && <SamePerson ctx={ctx} sheet={shown} />}
            <StreamerPayee ctx={ctx} snap={snap} name={shown.name} accountLine={shown.accountLine} autoNotes={shown.autoNotes} />
            <section class="sheet-part">
              <button type="button" onClick={() => ctx.print({ kind: 'bj', name: shown.name })}>
                이 지급 명세 인쇄 · PDF
              </button>
            </section>
          </>
        )}
        <div class="sheet-actions streamer-sheet-foot">
          <button type="button" disabled={!shown?.previous} onClick={() => shown?.previous && onMove(shown.previous)}>
            이전 BJ
          </button>
          <span class="muted">{shown?.position}</span>
          {shown && !shown.next ? (
            <button type="button" class="primary" onClick={onClose}>
              완료
            </button>
          ) : (
            <button type="button" class="primary" disabled={!shown} onClick={() => shown?.next && onMove(shown.next)}>
              다음 BJ
            </button>
          )}
        </div>
      </section>
    </div>
  );
}
