// A bar stuck to the bottom of the window covers whatever scrolls under it. While
// it is shown, the page's bottom scroll padding is the bar's height, so the browser
// scrolls a focused element to above the bar instead of leaving it behind it.
import type { RefObject } from 'preact';
import { useLayoutEffect } from 'preact/hooks';

export function useRoomAboveStickyBar(bar: RefObject<HTMLElement | null>) {
  useLayoutEffect(() => {
    const el = bar.current;
    if (!el) return;
    const root = document.documentElement;
    const measure = () => {
      // The bar's gap to the window's edge, once below it and once above.
      const gap = parseFloat(getComputedStyle(el).bottom) || 0;
      root.style.scrollPaddingBottom = `${Math.ceil(el.offsetHeight + 2 * gap)}px`;
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => {
      observer.disconnect();
      root.style.scrollPaddingBottom = '';
    };
  }, [bar]);
}
