// The bridge in an ordinary browser: a hidden file input to pick files,
// downloads (or the share sheet on an installed iOS site) to save, a new
// browsing context to open links.
import { readBrowserFiles } from './pickedFiles';
import { deferShare, offerShare } from './deferredShare';
import { ZIP_KIND, type FileKind, type PickedFile, type PlatformBridge } from './types';

const ACCEPTED_FILES = '.csv,.txt,.xlsx';
const REVOKE_DELAY_MS = 1000;

export function pickBrowserFiles(): Promise<File[] | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = ACCEPTED_FILES;
    input.multiple = true;
    input.hidden = true;
    input.addEventListener('change', () => {
      const files = input.files ? Array.from(input.files) : [];
      input.remove();
      resolve(files.length ? files : null);
    });
    input.addEventListener('cancel', () => {
      input.remove();
      resolve(null);
    });
    document.body.append(input);
    input.click();
  });
}

export function isAppleMobile(userAgent: string, maxTouchPoints: number): boolean {
  return /iPhone|iPad|iPod/.test(userAgent) || (/Macintosh/.test(userAgent) && maxTouchPoints > 1);
}

function runsInstalled(): boolean {
  return window.matchMedia?.('(display-mode: standalone)').matches ?? false;
}

function download(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_DELAY_MS);
}

export async function browserSaveFile(name: string, bytes: Uint8Array, kind: FileKind): Promise<boolean> {
  const blob = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: kind.mime });
  if (isAppleMobile(navigator.userAgent, navigator.maxTouchPoints ?? 0) && runsInstalled()) {
    const file = new File([blob], name, { type: kind.mime });
    const outcome = await offerShare(file);
    if (outcome === 'shared') return true;
    if (outcome === 'aborted') return false;
    if (outcome === 'not-allowed') return deferShare(file);
  }
  download(name, blob);
  return true;
}

export const browserBridge: PlatformBridge = {
  kind: 'browser',
  async openFiles(): Promise<PickedFile[] | null> {
    const files = await pickBrowserFiles();
    return files ? readBrowserFiles(files) : null;
  },
  saveZip: (name, bytes) => browserSaveFile(name, bytes, ZIP_KIND),
  saveFile: browserSaveFile,
  async openExternal(url) {
    window.open(url, '_blank', 'noopener');
  },
  async print() {
    window.print();
  },
};
