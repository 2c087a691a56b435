// The one platform bridge of the visit: chosen on the first call, then cached.
// The desktop variant is a separate module that a browser never loads.
import { detectKind } from './kind';
import { browserBridge } from './browserBridge';
import type { PlatformBridge } from './types';

export { detectKind } from './kind';
export type { PlatformKind } from './kind';

let bridge: Promise<PlatformBridge> | null = null;

export function getPlatform(): Promise<PlatformBridge> {
  bridge ??= detectKind() === 'desktop'
    ? import('./desktopBridge').then((m) => m.desktopBridge)
    : Promise.resolve(browserBridge);
  return bridge;
}
