import { describe, expect, it, vi } from 'vitest';
import { incomingHandler, receiveIncomingFiles, replaceQuestion, setIncomingFilesHandler } from '../../src/app/incomingFiles';

const file = (name: string) => new File(['x'], name);

function actions(loaded: boolean) {
  return { hasLoadedFile: () => loaded, openSettle: vi.fn(), importFiles: vi.fn(), ask: vi.fn() };
}

describe('incoming files', () => {
  it('imports at once when no file is loaded', () => {
    const a = actions(false);
    const files = [file('1회차.csv')];
    incomingHandler(a)(files);
    expect(a.openSettle).toHaveBeenCalled();
    expect(a.importFiles).toHaveBeenCalledWith(files);
    expect(a.ask).not.toHaveBeenCalled();
  });

  it('asks first when a file is loaded, and never imports on its own', () => {
    const a = actions(true);
    incomingHandler(a)([file('2회차.csv')]);
    expect(a.ask).toHaveBeenCalled();
    expect(a.importFiles).not.toHaveBeenCalled();
    expect(a.openSettle).not.toHaveBeenCalled();
  });

  it('keeps files that arrive before the shell listens', () => {
    setIncomingFilesHandler(null);
    receiveIncomingFiles([file('a.csv')]);
    const heard = vi.fn();
    setIncomingFilesHandler(heard);
    expect(heard).toHaveBeenCalledWith([expect.objectContaining({ name: 'a.csv' })]);
    setIncomingFilesHandler(null);
  });

  it('words the question with every received name', () => {
    expect(replaceQuestion('가을.csv', ['1회차.csv', '2회차.xlsx'])).toBe(
      '지금 파일 「가을.csv」 대신 받은 파일 「1회차.csv」 「2회차.xlsx」로 정산할까요?',
    );
  });
});
