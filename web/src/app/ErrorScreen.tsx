// Any failure while drawing replaces the page with this card; the stored
// settings are untouched, and "다시 그리기" draws again.
import type { ComponentChildren } from 'preact';
import { useErrorBoundary } from 'preact/hooks';
import { format } from '../core/format';

export function ErrorScreen({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  const detail = error instanceof Error ? error.stack || error.message : String(error);
  return (
    <main class="error-screen" id="main" tabIndex={-1}>
      <div class="card" role="alert">
        <h1>화면을 그리다 문제가 생겼어요</h1>
        <p>
          {format.placeWord()}에 저장한 요율 · 계좌 · 엔터 정보는 그대로 있어요. 다시 그려 보고, 같은 문제가 이어지면 아래 오류를 그대로 알려 주세요.
        </p>
        <pre>{detail}</pre>
        <button type="button" class="primary" onClick={onRetry}>
          다시 그리기
        </button>
      </div>
    </main>
  );
}

export function ErrorBoundary({ children }: { children: ComponentChildren }) {
  const [error, reset] = useErrorBoundary((e: unknown, info?: { componentStack?: string }) => {
    console.error('[Tallybird] 화면 오류', e, info?.componentStack ?? '');
  });
  if (error) return <ErrorScreen error={error} onRetry={reset} />;
  return <>{children}</>;
}
