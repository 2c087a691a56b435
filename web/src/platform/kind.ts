// Which build the page runs in: inside the desktop host (its script bridge is
// on the window) or in an ordinary browser.
export type PlatformKind = 'desktop' | 'browser';

interface HostWindow {
  webkit?: { messageHandlers?: { tallybird?: { postMessage(msg: unknown): Promise<unknown> } } };
}

export function hostChannel(): { postMessage(msg: unknown): Promise<unknown> } | undefined {
  return (window as unknown as HostWindow).webkit?.messageHandlers?.tallybird;
}

export function detectKind(): PlatformKind {
  return hostChannel() ? 'desktop' : 'browser';
}
