// Donations without a BJ: each with its amount, when and from whom, a warning
// for likely account deposits, and a choice of owner (the company by default).
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { callValue } from '../../core/core';
import { format } from '../../core/format';
import { UNASSIGNED_PAGE } from '../settleContext';
import type { UnassignedEntry } from '../sessionTypes';
import { Refusal, unitKrwOf, useEdit, type EditorProps } from './editorKit';

const TIME_CHARS = 16;

export function entryLine(e: UnassignedEntry): string {
  return [e.round, e.time?.slice(0, TIME_CHARS), e.nick ? `후원자 ${e.nick}` : '']
    .filter((part) => part)
    .join(' · ');
}

/** The assignments with one donation given to an owner; the empty owner removes it. */
export function withOwner(assignments: Record<string, string> | undefined, key: string, owner: string): Record<string, string> {
  const { [key]: _previous, ...rest } = assignments ?? {};
  return owner ? { ...rest, [key]: owner } : rest;
}

export function UnassignedEditor({ ctx, snap }: EditorProps) {
  const { refusal, setRefusal } = useEdit(ctx);
  const first = snap.computed?.unassigned ?? [];
  const total = snap.computed?.unassignedTotal ?? first.length;
  const unitKrw = unitKrwOf(snap);
  const [shown, setShown] = useState(UNASSIGNED_PAGE);
  // A season can hold tens of thousands: drawn a page at a time so the input
  // list stays light to redraw; the pages after the first are asked of the
  // core when shown, and read again when the interpretation changes.
  const [later, setLater] = useState<UnassignedEntry[]>([]);
  const laterCount = useRef(0);
  laterCount.current = later.length;
  useEffect(() => {
    const n = laterCount.current;
    if (!n) return;
    let live = true;
    void ctx.unassignedPage(first.length, n).then((got) => {
      if (!live) return;
      if (typeof got === 'string') setRefusal(got);
      else setLater(got);
    });
    return () => {
      live = false;
    };
  }, [snap.computed]);
  const entries = useMemo(() => (later.length ? [...first, ...later] : first), [first, later]);
  const visible = useMemo(() => entries.slice(0, shown), [entries, shown]);
  const left = Math.max(0, total - visible.length);
  // After "더 보기" the first newly drawn owner select takes the focus (the button may be gone).
  const list = useRef<HTMLUListElement>(null);
  const focusFrom = useRef<number | null>(null);
  useEffect(() => {
    if (focusFrom.current === null) return;
    list.current?.querySelectorAll('select')[focusFrom.current]?.focus();
    focusFrom.current = null;
  }, [shown, entries.length]);
  // One core call per drawn donation: worked out again only when they or the unit change.
  const figures = useMemo(
    () =>
      visible.map((e) => ({
        won: format.unitsWon(e.amount, unitKrw),
        suspect: callValue<boolean>('import.accountDeposit', { entry: e }),
      })),
    [visible, unitKrw],
  );
  if (!entries.length) return null;
  const owners = (snap.computed?.result.groups ?? []).filter((g) => !g.isUnassigned).map((g) => g.name);
  const assignments = snap.choices.assignments;

  const reading = useRef(false);
  async function showMore() {
    if (reading.current) return;
    const want = Math.min(total, shown + UNASSIGNED_PAGE);
    if (entries.length < want) {
      reading.current = true;
      const got = await ctx.unassignedPage(entries.length, want - entries.length).finally(() => {
        reading.current = false;
      });
      if (typeof got === 'string') {
        setRefusal(got);
        return;
      }
      setLater((l) => [...l, ...got]);
    }
    focusFrom.current = shown;
    setShown(shown + UNASSIGNED_PAGE);
  }

  async function assign(key: string, owner: string) {
    setRefusal(await ctx.choose({ assignments: withOwner(assignments, key, owner) }));
  }

  return (
    <div class="editor unassigned-editor">
      <ul class="unassigned-list" ref={list}>
        {visible.map((e, i) => {
          const line = entryLine(e);
          const { won, suspect } = figures[i];
          return (
            <li key={e.key} class="unassigned-row">
              <span class="unassigned-amount">{won}</span> {e.source && <span class="hint">{e.source}</span>}
              {line && <p class="hint">{line}</p>}
              {suspect && <p class="hint warn">BJ를 못 찾은 계좌 입금 같아요. 통장에서 이 시각 · 금액으로 보낸 분을 확인해 주세요</p>}
              <select
                aria-label={`${[won, line].filter((p) => p).join(' · ')} 주인`}
                value={assignments?.[e.key] ?? e.assignedTo ?? ''}
                onChange={(ev) => assign(e.key, (ev.currentTarget as HTMLSelectElement).value)}
              >
                <option value="">회사 몫으로 두기</option>
                {owners.map((o) => (
                  <option key={o} value={o}>
                    {o}
                  </option>
                ))}
              </select>
            </li>
          );
        })}
      </ul>
      {left > 0 && (
        <button type="button" class="link" onClick={() => void showMore()}>
          {`${format.count(Math.min(left, UNASSIGNED_PAGE))}건 더 보기 (남은 ${format.count(left)}건)`}
        </button>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
