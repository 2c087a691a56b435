// Where agencies open their links: this page's own site, or the public one
// from the desktop window.
import { webOrigin } from '../../cloud/backendSettings';
import { detectKind } from '../../platform/kind';

export function linkOrigin(): string {
  return detectKind() === 'desktop' || !/^https?:$/.test(location.protocol) ? webOrigin() : location.origin;
}
