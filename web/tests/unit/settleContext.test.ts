import { beforeAll, describe, expect, it } from 'vitest';
import { createSettleContext } from '../../src/settle/settleContext';
import { loadTestCore } from './coreSetup';

beforeAll(loadTestCore);

describe('settle context import step', () => {
  it('nothing chosen is neither an error nor a load', async () => {
    const ctx = createSettleContext();
    await ctx.importFrom(async () => null);
    await ctx.importFrom(async () => []);
    expect(ctx.state).toMatchObject({ file: null, importError: null, importing: false });
  });

  it('a failure to obtain the files becomes the open-failure text', async () => {
    const ctx = createSettleContext();
    await ctx.importFrom(async () => {
      throw new Error('읽기 거부');
    });
    expect(ctx.state.importError).toBe('파일을 열지 못했어요. 원래 오류: 읽기 거부');
    expect(ctx.state.importing).toBe(false);
  });

  it('runs one import at a time', async () => {
    const ctx = createSettleContext();
    let release!: () => void;
    const first = ctx.importFrom(() => new Promise((r) => (release = () => r(null))));
    let secondAsked = false;
    await ctx.importFrom(async () => {
      secondAsked = true;
      return null;
    });
    expect(secondAsked).toBe(false);
    expect(ctx.state.importing).toBe(true);
    release();
    await first;
    expect(ctx.state.importing).toBe(false);
  });
});
