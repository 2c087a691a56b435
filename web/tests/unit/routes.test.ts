import { describe, expect, it } from 'vitest';
import { parseRoute, paths, type Route } from '../../src/app/routes';

describe('parseRoute', () => {
  const cases: [string, string, Route][] = [
    ['/', '', { kind: 'home' }],
    ['/app', '', { kind: 'app' }],
    ['/app/', '', { kind: 'app' }],
    ['/my', '', { kind: 'my' }],
    ['/login', '', { kind: 'auth', mode: 'login' }],
    ['/signup', '', { kind: 'auth', mode: 'signup' }],
    ['/faq', '', { kind: 'page', id: 'faq' }],
    ['/terms', '', { kind: 'page', id: 'terms' }],
    // Only one-segment paths name pages, sign-in, my page or the application.
    ['/login/extra', '', { kind: 'home' }],
    ['/app/x', '', { kind: 'home' }],
    ['/nothing', '', { kind: 'home' }],
    ['/App', '', { kind: 'home' }],
    ['/tools', '', { kind: 'tools' }],
    ['/tools/', '?q=3.3%25', { kind: 'tools', q: '3.3%' }],
    ['/tools', '?q=', { kind: 'tools', q: '' }],
    ['/tools/files', '', { kind: 'group', id: 'files' }],
    ['/tools/bj', '', { kind: 'group', id: 'bj' }],
    ['/tools/bj-net', '', { kind: 'tool', id: 'bj-net' }],
    ['/tools/quote', '?q=x', { kind: 'tool', id: 'quote' }],
    ['/tools/unknown-thing/x', '', { kind: 'tools', missing: 'unknown-thing/x' }],
    ['/tools/bj-net/extra', '?q=a', { kind: 'tools', q: 'a', missing: 'bj-net/extra' }],
    ['/tools/%ED%95%9C%EA%B8%80', '', { kind: 'tools', missing: '한글' }],
    // An undecodable segment is kept as written.
    ['/tools/%E0%A4', '', { kind: 'tools', missing: '%E0%A4' }],
    ['/tools/a/%E0%A4/b', '', { kind: 'tools', missing: 'a/%E0%A4/b' }],
    ['/%61pp', '', { kind: 'app' }],
  ];
  it.each(cases)('%s%s', (path, search, expected) => {
    expect(parseRoute(path, search)).toEqual(expected);
  });
});

describe('paths', () => {
  it('builds every kind of link', () => {
    expect(paths.tool('bj-net')).toBe('/tools/bj-net');
    expect(paths.page('security')).toBe('/security');
    expect(paths.my()).toBe('/my');
    expect(paths.my(true)).toBe('/my#crews');
    expect(paths.app()).toBe('/app');
    expect(paths.signOut()).toBe('/?logout');
  });

  it('puts the search text in q and round-trips through the parser', () => {
    expect(paths.toolsSearch('')).toBe('/tools');
    for (const text of ['3.3%', 'PDF 합치기', 'a&b=c#d', ' ']) {
      const url = new URL(paths.toolsSearch(text), 'http://x');
      expect(parseRoute(url.pathname, url.search)).toEqual({ kind: 'tools', q: text });
    }
  });
});
