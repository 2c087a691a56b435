import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installDropGuard } from '../../src/app/dropGuard';
import { isAssistantShortcut } from '../../src/app/shortcut';

// happy-dom has no DataTransfer; a drag carries only the list of types we give it.
function drag(type: 'dragover' | 'drop', types: string[]): DragEvent {
  const event = new Event(type, { bubbles: true, cancelable: true }) as DragEvent;
  Object.defineProperty(event, 'dataTransfer', { value: { types, dropEffect: 'copy' } });
  return event;
}

describe('drop guard', () => {
  let uninstall: () => void;
  beforeEach(() => {
    uninstall = installDropGuard();
  });
  afterEach(() => uninstall());

  it('cancels a file drag or drop that no drop zone handled', () => {
    const bar = document.createElement('header');
    document.body.append(bar);
    for (const type of ['dragover', 'drop'] as const) {
      const event = drag(type, ['Files']);
      bar.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
      expect(event.dataTransfer!.dropEffect).toBe('none');
    }
    bar.remove();
  });

  it('leaves drops a zone handled, and drags without files', () => {
    const zone = document.createElement('div');
    zone.addEventListener('drop', (e) => e.preventDefault());
    document.body.append(zone);
    const handled = drag('drop', ['Files']);
    zone.dispatchEvent(handled);
    expect(handled.dataTransfer!.dropEffect).toBe('copy');

    const text = drag('drop', ['text/plain']);
    document.body.dispatchEvent(text);
    expect(text.defaultPrevented).toBe(false);
    zone.remove();
  });
});

describe('assistant shortcut', () => {
  const key = (init: Partial<KeyboardEvent>) => ({ key: 'k', metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...init });
  it.each([
    [{ ctrlKey: true }, true],
    [{ metaKey: true }, true],
    [{ ctrlKey: true, key: 'K' }, true],
    [{ ctrlKey: true, shiftKey: true }, false],
    [{ ctrlKey: true, altKey: true }, false],
    [{}, false],
    [{ ctrlKey: true, key: 'j' }, false],
  ])('%j → %s', (init, expected) => {
    expect(isAssistantShortcut(key(init))).toBe(expected);
  });
});
