import { beforeEach, describe, expect, it, vi } from 'vitest';
import { currentRoute, focusAfterNavigation, linkHandler, navigate, onRouteChange, resetNavigationForTests } from '../../src/app/navigation';

beforeEach(() => {
  history.replaceState(null, '', '/');
  resetNavigationForTests();
});

describe('navigate', () => {
  it('pushes a new entry only when path, query or hash differ, and always announces the route', () => {
    const announced = vi.fn();
    const stop = onRouteChange(announced);
    const start = history.length;

    navigate('/app');
    expect(location.pathname).toBe('/app');
    expect(history.length).toBe(start + 1);

    navigate('/app');
    expect(history.length).toBe(start + 1);

    navigate('/app?x=1');
    navigate('/app?x=1#k');
    expect(history.length).toBe(start + 3);
    expect(location.hash).toBe('#k');

    navigate('/tools', true);
    expect(history.length).toBe(start + 3);
    expect(currentRoute()).toEqual({ kind: 'tools' });

    expect(announced).toHaveBeenCalledTimes(5);
    stop();
    navigate('/my');
    expect(announced).toHaveBeenCalledTimes(5);
  });
});

describe('linkHandler', () => {
  function click(init: MouseEventInit) {
    const event = new MouseEvent('click', { cancelable: true, button: 0, ...init });
    linkHandler('/app')(event);
    return event;
  }

  it('navigates in place on a plain left click only', () => {
    const plain = click({});
    expect(plain.defaultPrevented).toBe(true);
    expect(location.pathname).toBe('/app');
  });

  it.each([
    ['Ctrl-click', { ctrlKey: true }],
    ['Meta-click', { metaKey: true }],
    ['Shift-click', { shiftKey: true }],
    ['Alt-click', { altKey: true }],
    ['middle button', { button: 1 }],
  ])('leaves a %s to the browser', (_, init) => {
    const event = click(init);
    expect(event.defaultPrevented).toBe(false);
    expect(location.pathname).toBe('/');
  });

  it('leaves a click that something else already handled', () => {
    const event = new MouseEvent('click', { cancelable: true, button: 0 });
    event.preventDefault();
    linkHandler('/app')(event);
    expect(location.pathname).toBe('/');
  });
});

describe('focusAfterNavigation', () => {
  it('does not steal focus on the first load, but does after a navigation or history move', () => {
    const el = document.createElement('h1');
    el.tabIndex = -1;
    document.body.append(el);
    focusAfterNavigation(el);
    expect(document.activeElement).not.toBe(el);

    window.dispatchEvent(new PopStateEvent('popstate'));
    focusAfterNavigation(el);
    expect(document.activeElement).toBe(el);

    (document.activeElement as HTMLElement).blur();
    resetNavigationForTests();
    navigate('/faq');
    focusAfterNavigation(el);
    expect(document.activeElement).toBe(el);
    el.remove();
  });
});
