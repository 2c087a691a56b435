// Where the accounts backend is: the page's own server in the browser; the
// configured web origin from the desktop window, whose pages come from the host.
import { detectKind } from '../platform/kind';

const DEFAULT_WEB_ORIGIN = 'http://127.0.0.1:8787';
// The desktop host may name another port on this machine when it starts.
const HOST_ORIGIN = /^http:\/\/(127\.0\.0\.1|localhost|\[::1\]):\d{1,5}$/;

export function webOrigin(): string {
  const fromHost = (globalThis as { tallybirdHost?: { webOrigin?: unknown } }).tallybirdHost?.webOrigin;
  if (typeof fromHost === 'string' && HOST_ORIGIN.test(fromHost) && detectKind() === 'desktop') return fromHost;
  const configured = (import.meta.env?.VITE_TB_WEB_ORIGIN as string | undefined) ?? '';
  return configured.replace(/\/+$/, '') || DEFAULT_WEB_ORIGIN;
}

/** The base that backend routes are appended to ("" for the page's own origin). */
export function backendBase(): string {
  return detectKind() === 'desktop' ? webOrigin() : '';
}
