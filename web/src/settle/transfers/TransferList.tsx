// The transfer list under the overview: who gets how much, paid, returned
// and held marks, the account paste, marks left under another period, and
// the season finalize card. The core writes every text and amount and the
// edit each button sends; the list lays them out and sends them.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SettleContext, SettleSnapshot } from '../sessionTypes';
import { AnimatedAmount } from '../widgets/AnimatedAmount';
import { useCloud } from '../../cloud/cloudContext';
import { AccountPasteSheet } from './AccountPasteSheet';
import { PayDateCard, WithholdingCard } from './PayCards';
import { TransferSheet } from './TransferSheet';
import type { CoreEdit, TransferAction, TransferLine, TransferListModel } from './transferModel';
import './transfers.css';

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  /** Opens an agency's link sheet (the checks list opens it too). */
  openLinks: (agency: string) => void;
}

/** Asks the core for the list whenever the session's view changes; a late answer is dropped. */
function useTransfers(ctx: SettleContext, snap: SettleSnapshot): TransferListModel | null {
  const [model, setModel] = useState<TransferListModel | null>(null);
  const asked = useRef(0);
  const signIn = useCloud().state.phase === 'ready';
  useEffect(() => {
    const n = ++asked.current;
    void ctx.transfers({ signIn }).then((m) => {
      if (n === asked.current) setModel(m);
    });
  }, [ctx, snap.view, signIn]);
  return model;
}

/**
 * The visible label inside the longer name a screen reader hears ("이체 완료" in
 * "{name} 이체 완료로 표시"): the rest is in the content but hidden from sight,
 * so the name is the button's own text and the label stays part of it.
 */
function SpokenLabel({ label, name }: { label: string; name?: string }) {
  const at = name ? name.indexOf(label) : -1;
  if (!name || at < 0) return <>{label}</>;
  const before = name.slice(0, at);
  const after = name.slice(at + label.length);
  return (
    <>
      {before && <span class="spoken-only">{before}</span>}
      {label}
      {after && <span class="spoken-only">{after}</span>}
    </>
  );
}

function HoldForm({ action, send, close }: { action: TransferAction; send: (edit: CoreEdit) => void; close: () => void }) {
  const form = action.form!;
  const [reason, setReason] = useState(form.reasons[0]);
  const select = useRef<HTMLSelectElement>(null);
  useEffect(() => select.current?.focus(), []);
  return (
    <div class="hold-form">
      <select ref={select} aria-label="보류 이유" value={reason} onChange={(e) => setReason((e.currentTarget as HTMLSelectElement).value)}>
        {form.reasons.map((r) => (
          <option key={r} value={r}>
            {r}
          </option>
        ))}
      </select>
      <button
        type="button"
        class="primary"
        onClick={() => {
          send({ ...action.edit!, reason });
          close();
        }}
      >
        {form.submit}
      </button>
      <button type="button" onClick={close}>
        {form.cancel}
      </button>
    </div>
  );
}

function Line({ line, ctx, snap, send, openSheet, openLinks, printAgency }: {
  line: TransferLine;
  ctx: SettleContext;
  snap: SettleSnapshot;
  send: (edit: CoreEdit) => void;
  openSheet: (line: TransferLine) => void;
  openLinks: (agency: string) => void;
  printAgency?: (name: string) => void;
}) {
  const [holding, setHolding] = useState(false);
  const statusKey = `${line.kind}\u0000${line.name}`;
  const share = snap.share?.key === statusKey ? snap.share : null;
  const anySaving = snap.share?.tone === 'busy';
  const [kindBadge, ...badges] = line.badges;
  return (
    <li class={`transfer-line${line.negative ? ' negative' : ''}`} data-recipient={line.key}>
      <div class="transfer-head">
        <strong class="transfer-name">{line.name}</strong> <span class="badge">{kindBadge}</span>
        {badges.map((b) => (
          <span key={b} class={`badge ${b.startsWith('이체 완료') ? 'ok' : 'warn'}`}>
            {b}
          </span>
        ))}
        <button type="button" class="transfer-amount link" aria-label={line.amountLabel} onClick={() => openSheet(line)}>
          {line.amountText}
        </button>
        {line.baselineDelta && <span class="muted delta">{`기준 ${line.baselineDelta.text}`}</span>}
      </div>
      <p class="hint">{line.subLine}</p>
      {line.elsewhere && <p class="hint warn">{line.elsewhere}</p>}
      {share && (
        <p class={`save-status ${share.tone}`} role="status">
          {share.text}
        </p>
      )}
      <div class="transfer-actions">
        {line.actions.map((a) => {
          if (a.id === 'hold' && a.form)
            return (
              <button key={a.id} type="button" aria-expanded={holding} onClick={() => setHolding(!holding)}>
                {a.label}
              </button>
            );
          if (a.edit)
            return (
              <button
                key={a.id}
                type="button"
                // A name that does not contain the label ("다시 보냈어요") is given whole.
                aria-label={a.accessibleName && !a.accessibleName.includes(a.label) ? a.accessibleName : undefined}
                onClick={() => send(a.edit!)}
              >
                <SpokenLabel label={a.label} name={a.accessibleName} />
              </button>
            );
          if (a.id === 'sharePage')
            return (
              <button key={a.id} type="button" disabled={anySaving} onClick={() => void ctx.saveSharePage({ kind: line.kind, name: line.name })}>
                {a.label}
              </button>
            );
          if (a.id === 'agencyLink')
            return (
              <button key={a.id} type="button" aria-haspopup="dialog" onClick={() => openLinks(line.name)}>
                {a.label}
              </button>
            );
          if (a.id === 'printAgency' && printAgency)
            return (
              <button key={a.id} type="button" onClick={() => printAgency(line.name)}>
                {a.label}
              </button>
            );
          return null;
        })}
      </div>
      {holding && <HoldForm action={line.actions.find((a) => a.id === 'hold')!} send={send} close={() => setHolding(false)} />}
    </li>
  );
}

function toListHeading() {
  const heading = document.getElementById('transfers-title');
  heading?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  heading?.focus({ preventScroll: true });
}

function FinalCard({ final, send }: { final: NonNullable<TransferListModel['final']>; send: (edit: CoreEdit) => void }) {
  const [confirming, setConfirming] = useState<string | null>(null);
  // Finalized by this card during the visit: until something changes, the card says what to do next.
  const [justFinalized, setJustFinalized] = useState(false);
  const done = justFinalized && final.finalized && !final.changes?.length ? final.justFinalized : undefined;
  const press = (b: (typeof final.buttons)[number]) => {
    setJustFinalized(b.id === 'finalize');
    if (b.edit) send(b.edit);
  };
  return (
    <section class="final-card" aria-labelledby="final-title">
      <h3 id="final-title">
        {final.heading} {final.side && <span class="muted">{final.side}</span>}
      </h3>
      {done ? (
        <div class="final-done" role="status">
          <p>
            {done.text} {done.next}
          </p>
          {done.toList && (
            <button type="button" onClick={() => toListHeading()}>
              {done.toList}
            </button>
          )}
        </div>
      ) : (
        <p>{final.text}</p>
      )}
      {final.changes && final.changes.length > 0 && (
        <ul class="final-changes">
          {final.changes.map((c) => (
            <li key={c}>{c}</li>
          ))}
        </ul>
      )}
      <div class="transfer-actions">
        {final.buttons.map((b) =>
          confirming === b.id && b.confirm ? (
            <span key={b.id} class="inline-confirm" role="group" aria-label={b.confirm.text}>
              <span>{b.confirm.text}</span>{' '}
              <button type="button" class="danger" onClick={() => (setConfirming(null), press(b))}>
                {b.confirm.label}
              </button>{' '}
              <button type="button" onClick={() => setConfirming(null)}>
                취소
              </button>
            </span>
          ) : (
            <button key={b.id} type="button" class={b.id === 'finalize' ? 'primary' : ''} onClick={() => (b.confirm ? setConfirming(b.id) : press(b))}>
              {b.label}
            </button>
          ),
        )}
      </div>
    </section>
  );
}

export function TransferList({ ctx, snap, openLinks }: Props) {
  const printAgency = (name: string) => ctx.print({ kind: 'agency', name });
  const model = useTransfers(ctx, snap);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [sheetOf, setSheetOf] = useState<TransferLine | null>(null);
  const [pasting, setPasting] = useState(false);
  if (!model) return null;
  const send = (edit: CoreEdit) => void ctx.runCoreEdit(edit).then(setRefusal);
  const p = model.progress;
  return (
    <section class="card transfer-list" aria-labelledby="transfers-title">
      <header class="transfer-top">
        <h2 id="transfers-title" tabIndex={-1}>
          {model.heading}
        </h2>
        <span class="transfer-total">{model.total}</span>
      </header>
      {model.accounts && (
        <p class="hint">
          {model.accounts.text}
          <button type="button" class="link" onClick={() => setPasting(true)}>
            {model.accounts.link}
          </button>
        </p>
      )}
      {model.holdLine && <p class="hint warn">{model.holdLine}</p>}
      {p && (
        <p class="transfer-progress" role="status">
          {p.text}
          {p.remainingText && <AnimatedAmount value={p.remainingKrw} text={p.remainingText} />}
          {p.notes.join('')}
          {p.retransfer && (
            <>
              {' '}
              <button type="button" class="link" onClick={() => void ctx.saveRetransfer()}>
                {p.retransfer.label}
              </button>
            </>
          )}
        </p>
      )}
      {model.empty && <p class="muted">{model.empty}</p>}
      {model.elsewhere.map((e) => (
        <div key={e.period} class="alert-card elsewhere" role="alert">
          <p>{e.text}</p>
          <button type="button" onClick={() => send(e.action.edit)}>
            {e.action.label}
          </button>
        </div>
      ))}
      <ul class="transfer-lines">
        {model.lines.map((l) => (
          <Line key={l.key} line={l} ctx={ctx} snap={snap} send={send} openSheet={setSheetOf} openLinks={openLinks} printAgency={printAgency} />
        ))}
      </ul>
      {model.gone && <p class="hint">{model.gone}</p>}
      {refusal && (
        <p class="alert" role="alert">
          {refusal}
        </p>
      )}
      {model.withholding && <WithholdingCard card={model.withholding} />}
      {model.payDate && <PayDateCard card={model.payDate} ctx={ctx} snap={snap} />}
      {model.final && <FinalCard final={model.final} send={send} />}
      {sheetOf && <TransferSheet ctx={ctx} line={sheetOf} onClose={() => setSheetOf(null)} />}
      {pasting && <AccountPasteSheet ctx={ctx} onClose={() => setPasting(false)} />}
    </section>
  );
}
