// The print layer: the pages of one print target, drawn outside the app's
// root (hidden from assistive technology) so that only they print. It asks
// for the print dialog 50 ms after the pages are drawn and clears the target
// when the dialog closes.
import { createPortal } from 'preact/compat';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { useStaffView } from '../../cloud/cloudContext';
import { getPlatform } from '../../platform/platform';
import type { PlatformBridge } from '../../platform/types';
import type { SettleContext } from '../sessionTypes';
import type { PrintBlock, PrintModel, PrintPage, PrintTarget } from './printModel';
import './print.css';

const PRINT_DELAY_MS = 50;
// The printable height of an A4 sheet inside 12 mm margins, and CSS pixels per millimetre.
const SHEET_MM = 297 - 2 * 12;
const PX_PER_MM = 96 / 25.4;

/** Sheets a page of this height (CSS px, laid out at the printed width) fills. */
export function sheetsOf(heightPx: number): number {
  return Math.max(1, Math.ceil(heightPx / PX_PER_MM / SHEET_MM - 0.01));
}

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
                <td key={j} class={t.numeric[j] ? 'num' : undefined}>
                  {c}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
        {t.footer && (
          <tfoot>
            <tr>
              {t.footer.map((c, j) => (
                <td key={j} class={t.numeric[j] ? 'num' : undefined}>
                  {c}
                </td>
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

// The printer does not repeat fixed elements on every sheet, so each sheet a page fills gets its own mark.
function Watermarks({ text, sheets }: { text: string; sheets: number }) {
  return (
    <>
      {Array.from({ length: sheets }, (_, k) => (
        <div key={k} class="print-watermark" style={{ top: `${k * SHEET_MM + SHEET_MM / 2}mm` }}>
          {text}
        </div>
      ))}
    </>
  );
}

function Page({ page, signature, watermark }: { page: PrintPage; signature: string | null; watermark: string }) {
  const article = useRef<HTMLElement>(null);
  const [sheets, setSheets] = useState(1);
  useLayoutEffect(() => {
    if (article.current) setSheets(sheetsOf(article.current.getBoundingClientRect().height));
  }, [page]);
  return (
    <article class="print-page" ref={article}>
      {watermark && <Watermarks text={watermark} sheets={sheets} />}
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
  // A team's staff print without the company's expenses and profit.
  const staff = useStaffView();

  useEffect(() => {
    let current = true;
    void ctx.printPages(target, { staff }).then((m) => {
      if (!current) return;
      // Nothing prints without a settlement; the refusal is the message line's.
      if (typeof m === 'string') ctx.printFailed(new Error(m));
      else setModel(m);
    });
    return () => {
      current = false;
    };
  }, [ctx, target, staff]);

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
      {model.pages.map((p, i) => (
        <Page key={i} page={p} signature={model.signature} watermark={model.watermark} />
      ))}
    </div>,
    layer(),
  );
}
