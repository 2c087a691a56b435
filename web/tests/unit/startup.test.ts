import { afterEach, describe, expect, it } from 'vitest';
import { JOIN_STORAGE_KEY, shareLinkOf, startRedirect, takeJoinHash, withoutLogout } from '../../src/app/startup';

const ID = '0f8fad5b-d9cb-469f-a165-70867728950e';

describe('agency share links', () => {
  it.each([
    [`?s=${ID}`, '#k=abc', { id: ID, key: 'abc' }],
    [`?s=${ID}&x=1`, '#k=abc&y=2', { id: ID, key: 'abc' }],
    [`?s=${ID}`, '#k=', null],
    [`?s=${ID}`, '', null],
    ['?s=not-a-uuid', '#k=abc', null],
    ['', '#k=abc', null],
  ])('%s %s', (search, hash, expected) => {
    expect(shareLinkOf(search, hash)).toEqual(expected);
  });
});

describe('start-up address rewrites', () => {
  it.each([
    ['/', '?start', '', '/app'],
    ['/', '?start=1&utm=a', '#x', '/app?utm=a#x'],
    // The desktop window's start page is /index.html.
    ['/index.html', '?start&x=1', '', '/app?x=1'],
    ['/app', '?start', '', null],
    ['/', '?begin', '', null],
  ])('start: %s%s%s → %s', (path, search, hash, expected) => {
    expect(startRedirect(path, search, hash)).toBe(expected);
  });

  it.each([
    ['/', '?logout', '', '/'],
    ['/app', '?a=1&logout&b=2', '#h', '/app?a=1&b=2#h'],
    ['/app', '?a=1', '', null],
  ])('logout: %s%s%s → %s', (path, search, hash, expected) => {
    expect(withoutLogout(path, search, hash)).toBe(expected);
  });
});

describe('team invitation in the hash', () => {
  afterEach(() => sessionStorage.clear());
  const code = 'abcdefghijklmnopqrstuvwxyz';

  it('moves the invitation to session storage and clears the hash, keeping path and query', () => {
    history.replaceState(null, '', `/app?x=1#join=${ID}.${code}`);
    expect(takeJoinHash()).toBe(true);
    expect(JSON.parse(sessionStorage.getItem(JOIN_STORAGE_KEY) ?? "null")).toEqual({ id: ID, code: code.toUpperCase() });
    expect(location.pathname + location.search + location.hash).toBe('/app?x=1');
  });

  it.each([`#join=${ID}.short`, `#join=nothex.${code}`, '#other'])('ignores %s', (hash) => {
    history.replaceState(null, '', `/${hash}`);
    expect(takeJoinHash()).toBe(false);
    expect(sessionStorage.getItem(JOIN_STORAGE_KEY)).toBeNull();
    expect(location.hash).toBe(hash);
  });
});
