// Moving between screens without reloading: history entries, the "tb:route"
// announcement, scrolling to the target and the current-route subscription.
import { useEffect, useState } from 'preact/hooks';
import { parseRoute, type Route } from './routes';

export const ROUTE_EVENT = 'tb:route';

// Focus moves only after the first in-visit navigation, so the first load keeps the focus where the browser put it.
let movedInVisit = false;
window.addEventListener('popstate', () => {
  movedInVisit = true;
});

function currentAddress(): string {
  return location.pathname + location.search + location.hash;
}

function scrollToTarget(hash: string): void {
  requestAnimationFrame(() => {
    if (!hash) {
      window.scrollTo(0, 0);
      return;
    }
    let id = hash.slice(1);
    try {
      id = decodeURIComponent(id);
    } catch {
      // keep the raw id
    }
    document.getElementById(id)?.scrollIntoView({ block: 'start' });
  });
}

export function navigate(path: string, replace = false): void {
  const target = new URL(path, location.href);
  const address = target.pathname + target.search + target.hash;
  if (replace) history.replaceState(history.state, '', address);
  else if (address !== currentAddress()) history.pushState(null, '', address);
  movedInVisit = true;
  window.dispatchEvent(new Event(ROUTE_EVENT));
  scrollToTarget(target.hash);
}

/** Click handler for an internal link: plain left clicks navigate in place, anything else is the browser's. */
export function linkHandler(path: string) {
  return (event: MouseEvent): void => {
    if (event.defaultPrevented || event.button !== 0) return;
    if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    event.preventDefault();
    navigate(path);
  };
}

export function currentRoute(): Route {
  return parseRoute(location.pathname, location.search);
}

/** Calls listener on every history move and every in-app navigation; returns the unsubscribe. */
export function onRouteChange(listener: () => void): () => void {
  window.addEventListener('popstate', listener);
  window.addEventListener(ROUTE_EVENT, listener);
  return () => {
    window.removeEventListener('popstate', listener);
    window.removeEventListener(ROUTE_EVENT, listener);
  };
}

export function useRoute(): Route {
  const [route, setRoute] = useState(currentRoute);
  useEffect(() => onRouteChange(() => setRoute(currentRoute())), []);
  return route;
}

export function focusAfterNavigation(element: HTMLElement | null | undefined): void {
  if (movedInVisit && element) element.focus({ preventScroll: true });
}

/** For tests: forget that the visit has moved. */
export function resetNavigationForTests(): void {
  movedInVisit = false;
}
