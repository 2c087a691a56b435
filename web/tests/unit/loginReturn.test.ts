import { describe, expect, it } from 'vitest';
import { isSameSitePath, LOGIN_RETURN_KEY, storeLoginReturn, takeLoginReturn } from '../../src/cloud/loginReturn';

const ORIGIN = 'https://tallybird.example';

describe('login return paths', () => {
  it.each([
    ['/app', true],
    ['/app#crews', true],
    ['/my?tab=1#records', true],
    ['/', true],
    ['/tools/%2F%2Fevil', true],
    ['//evil.example/x', false],
    ['/\\evil.example', false],
    ['/\t/evil.example', false],
    ['/\n/evil.example', false],
    ['/\r/evil.example', false],
    ['/ /evil', false],
    ['/\u00a0/evil', false],
    ['/\u3000x', false],
    ['/\u0000x', false],
    ['/\u007f/evil', false],
    ['/a\\..\\evil', false],
    ['https://evil.example/', false],
    ['javascript:alert(1)', false],
    ['app', false],
    ['', false],
    [' /app', false],
    ['/' + 'a'.repeat(3000), false],
  ])('%j → %s', (path, ok) => {
    expect(isSameSitePath(path, ORIGIN)).toBe(ok);
  });

  it('refuses what is not text', () => {
    expect(isSameSitePath(null, ORIGIN)).toBe(false);
    expect(isSameSitePath(['/app'], ORIGIN)).toBe(false);
  });

  it('is neither stored nor followed when unsafe', () => {
    sessionStorage.clear();
    storeLoginReturn('//evil.example');
    expect(sessionStorage.getItem(LOGIN_RETURN_KEY)).toBeNull();
    // A value planted by other means is dropped on reading too.
    sessionStorage.setItem(LOGIN_RETURN_KEY, '/\t/evil');
    expect(takeLoginReturn()).toBeNull();
    expect(sessionStorage.getItem(LOGIN_RETURN_KEY)).toBeNull();
    storeLoginReturn('/app#x');
    expect(takeLoginReturn()).toBe('/app#x');
    expect(takeLoginReturn()).toBeNull();
  });
});
