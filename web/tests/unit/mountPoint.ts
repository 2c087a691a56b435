// Renders a component into a fresh element of the page and takes it down after each test.
import { afterEach } from 'vitest';
import { render, type ComponentChild } from 'preact';
import { act } from 'preact/test-utils';

export function useMountPoint(tag = 'div') {
  let element: HTMLElement | null = null;
  afterEach(() => {
    if (!element) return;
    render(null, element);
    element.remove();
    element = null;
  });
  return {
    /** The element the last mount rendered into. */
    get root(): HTMLElement {
      if (!element) throw new Error('nothing mounted');
      return element;
    },
    async mount(node: ComponentChild): Promise<void> {
      element = document.createElement(tag);
      document.body.append(element);
      await act(() => render(node, element!));
    },
  };
}
