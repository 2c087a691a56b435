// The print layer: the pages of one print target, drawn outside the app's
// root (hidden from assistive technology) so that only they print. It asks
// for the print dialog 50 ms after the pages are drawn and clears the target
// when the dialog closes.
import { createPortal } from 'preact/compat';
import { useEffect, useState } from 'preact/hooks';
import { getPlatform } from '../../platform/platform';
import type { PlatformBridge } from '../../platform/types';
import type { SettleContext } from '../sessionTypes';
import type { PrintBlock, PrintModel, PrintPage, PrintTarget } from './printModel';
import './print.css';

const PRINT_DELAY_MS = 50;

function layer(): HTMLElement {
  let host = document.getElementById('print-layer');
  if (!host) {
    host = document.createElement('div');
    host.id = 'print-layer';
    host.setAttribute('aria-hidden', 'true');
    document.body.append(host);
  }
  return host;
}

function Block({ block }: { block: PrintBlock }) {
  if ('lines' in block) {
    return (
      <table class="print-ledger">
        <tbody>
          {block.lines.map((l, i) => (
            <tr key={i} class={l.strong ? 'strong' : undefined}>
              <th scope="row">{l.label}</th>
              {l.numeric ? (
                <>
                  <td class="num">{l.value}</td>
                  <td class="note">{l.note}</td>
                </>
              ) : (
                <td colSpan={2}>
                  {l.value}
                  {l.note && <span class="note">{` · ${l.note}`}</span>}
                </td>
              )}
            </tr>
          ))}
        </tbody>
      </table>
    );
  }
  const t = block.table;
  return (
    <div class="print-table">
      <table>
        {t.caption && <caption>{t.caption}</caption>}
        <thead>
          <tr>
            {t.columns.map((c) => (
              <th key={c} scope="col">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {t.rows.map((r, i) => (
            <tr key={i}>
              {r.map((c, j) => (
                <td key={j}>{c}</td>
              ))}
            </tr>
          ))}
        </tbody>
        {t.footer && (
          <tfoot>
            <tr>
              {t.footer.map((c, j) => (
                <td key={j}>{c}</td>
              ))}
            </tr>
          </tfoot>
        )}
      </table>
      {t.notes.map((n) => (
        <p key={n} class="note">
          {n}
        </p>
      ))}
    </div>
  );
}

function Page({ page, signature }: { page: PrintPage; signature: string | null }) {
  return (
    <article class="print-page">
      <h1>{page.title}</h1>
      <p class="print-head">{page.header}</p>
      {page.blocks.map((b, i) => (
        <Block key={i} block={b} />
      ))}
      {page.signature && signature && (
        <p class="print-signature">
          {'지급자 : '}
          <img src={signature} alt="회사 서명" />
          {' (서명 또는 인)'}
        </p>
      )}
    </article>
  );
}

export interface PrintViewProps {
  ctx: SettleContext;
  target: PrintTarget;
  /** The bridge to print through; the platform's own when not given. */
  platform?: () => Promise<PlatformBridge>;
}

export function PrintView({ ctx, target, platform = getPlatform }: PrintViewProps) {
  const [model, setModel] = useState<PrintModel | null>(null);

  useEffect(() => {
    let current = true;
    void ctx.printPages(target).then((m) => {
      if (!current) return;
      // Nothing prints without a settlement; the refusal is the message line's.
      if (typeof m === 'string') ctx.printFailed(new Error(m));
      else setModel(m);
    });
    return () => {
      current = false;
    };
  }, [ctx, target]);

  useEffect(() => {
    if (!model) return;
    const done = () => ctx.printDone();
    window.addEventListener('afterprint', done);
    const timer = setTimeout(() => {
      platform()
        .then((bridge) => bridge.print())
        .catch((e: unknown) => ctx.printFailed(e));
    }, PRINT_DELAY_MS);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('afterprint', done);
    };
  }, [model, ctx, platform]);

  if (!model) return null;
  return createPortal(
    <div class="print-view">
      {/* One fixed element: the printer repeats it on every sheet. */}
      {model.watermark && <div class="print-watermark">{model.watermark}</div>}
      {model.pages.map((p, i) => (
        <Page key={i} page={p} signature={model.signature} />
      ))}
    </div>,
    layer(),
  );
}
