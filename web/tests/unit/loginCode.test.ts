import { describe, expect, it } from 'vitest';
import { loginOutcome } from '../../src/desktopLogin/loginCode';

const CODE = '0f8fad5b-d9cb-469f-a165-70867728950e';

describe('desktop login page address', () => {
  it.each([
    [`?code=${CODE}`, '', { code: CODE, error: null }],
    [`?code=${CODE.toUpperCase()}&state=x`, '', { code: CODE.toUpperCase(), error: null }],
    [`?code=${CODE.slice(1)}`, '', { code: null, error: null }],
    [`?code=${CODE}<b>`, '', { code: null, error: null }],
    ['?error=access_denied&error_description=사용자가+취소함', '', { code: null, error: '사용자가 취소함' }],
    ['', '#error=server_error', { code: null, error: 'server_error' }],
    ['', '', { code: null, error: null }],
  ])('%s%s', (search, hash, expected) => {
    expect(loginOutcome(search, hash)).toEqual(expected);
  });
});
