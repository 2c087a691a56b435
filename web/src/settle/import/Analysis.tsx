// The automatic analysis: its steps light up one by one, then the result line
// and the panel's cards. Shown at once with reduced motion, or when this file
// was already shown so in this window.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { format } from '../../core/format';
import { prefersReducedMotion } from '../../site/reducedMotion';
import type { Computed, SettleSnapshot } from '../sessionTypes';
import { analysisFindings, bjCount } from './analysisFindings';

const STEP_MS = 150;
const SETTLE_MS = 400;
const animated = new WeakSet<object>();
const ids = new WeakMap<object, number>();
let lastId = 0;

/** A key per loaded file object, so a new load starts a fresh analysis. */
export function analysisKey(file: object): number {
  if (!ids.has(file)) ids.set(file, ++lastId);
  return ids.get(file)!;
}

export function Analysis({ snap, computed, problem, children }: { snap: SettleSnapshot; computed: Computed; problem: boolean; children: ComponentChildren }) {
  const findings = analysisFindings(snap, computed);
  const key = snap.imported ?? computed;
  const [lit, setLit] = useState(() => (animated.has(key) || prefersReducedMotion() ? findings.length + 1 : 0));

  useEffect(() => {
    if (lit > findings.length) {
      animated.add(key);
      return;
    }
    animated.add(key);
    const timers = findings.map((_, i) => setTimeout(() => setLit((n) => Math.max(n, i + 1)), STEP_MS * (i + 1)));
    timers.push(setTimeout(() => setLit(findings.length + 1), STEP_MS * findings.length + SETTLE_MS));
    return () => timers.forEach(clearTimeout);
  }, [key]);

  if (lit <= findings.length) {
    return (
      <div class="analysis running" aria-live="polite">
        <p class="analysis-title">자동 분석 중</p>
        <ol class="analysis-steps">
          {findings.map((f, i) => (
            <li key={f.label} class={i < lit ? 'lit' : ''}>
              <span class="analysis-label">{f.label}</span>
              {i < lit && <span class="analysis-text">{f.text}</span>}
            </li>
          ))}
        </ol>
      </div>
    );
  }
  const lines = (computed.readCount ?? computed.rowCount) + (computed.skipped ?? 0);
  return (
    <div class="analysis done">
      {problem ? (
        <p class="status bad" role="status">
          <span aria-hidden="true">⚠ </span>
          {`파일 ${format.count(lines)}줄을 읽었지만 후원 내역으로 알아보지 못했어요`}
        </p>
      ) : (
        <p class="status ok" role="status">
          <span aria-hidden="true">✓ </span>
          {`자동 분석 완료 · 후원 ${format.count(computed.rowCount)}건 · BJ ${format.count(bjCount(computed))}명`}
        </p>
      )}
      {children}
    </div>
  );
}
