// The bridge inside the desktop host (loaded only there): native dialogs via
// the host's script channel, bytes over one-time tallybird://app/__bridge URLs,
// and page-level file drops that the host hands over as "tb:host-drop".
import { hostChannel } from './kind';
import { toPickedFile } from './pickedFiles';
import { ZONE_DROP_EVENT, type ZoneDropDetail } from './drops';
import { ZIP_KIND, type FileKind, type PickedFile, type PlatformBridge } from './types';

const BRIDGE_BASE = 'tallybird://app/__bridge';
export const HOST_DROP_EVENT = 'tb:host-drop';

export interface HostFile {
  name: string;
  token: string;
  size: number;
}

function post<T>(msg: Record<string, unknown>): Promise<T> {
  const channel = hostChannel();
  if (!channel) return Promise.reject(new Error('데스크톱 연결이 없어요.'));
  return channel.postMessage(msg) as Promise<T>;
}

function baseName(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1];
}

async function fetchHostFile(file: HostFile): Promise<PickedFile> {
  const res = await fetch(`${BRIDGE_BASE}/file/${encodeURIComponent(file.token)}`);
  if (!res.ok) throw new Error((await res.text()) || `파일을 읽지 못했어요 (${res.status}).`);
  return toPickedFile(baseName(file.name), new Uint8Array(await res.arrayBuffer()));
}

export function readHostFiles(files: HostFile | HostFile[]): Promise<PickedFile[]> {
  const list = Array.isArray(files) ? files : [files];
  return Promise.all(list.map(fetchHostFile));
}

async function saveThroughHost(name: string, bytes: Uint8Array, kind: FileKind, title: string): Promise<boolean> {
  const answer = await post<{ token: string } | null>({
    op: 'saveFile',
    name,
    title,
    filterName: kind.name,
    extensions: kind.extensions,
  });
  if (!answer) return false;
  const res = await fetch(`${BRIDGE_BASE}/save/${encodeURIComponent(answer.token)}`, {
    method: 'POST',
    body: bytes as Uint8Array<ArrayBuffer>,
  });
  if (!res.ok) throw new Error((await res.text()) || `파일을 저장하지 못했어요 (${res.status}).`);
  return true;
}

export const desktopBridge: PlatformBridge = {
  kind: 'desktop',
  async openFiles() {
    const picked = await post<HostFile | HostFile[] | null>({ op: 'openFiles' });
    if (!picked) return null;
    const files = await readHostFiles(picked);
    return files.length ? files : null;
  },
  saveZip: (name, bytes) => saveThroughHost(name, bytes, ZIP_KIND, '정산 ZIP 저장'),
  saveFile: (name, bytes, kind) => saveThroughHost(name, bytes, kind, `${kind.name} 저장`),
  async openExternal(url) {
    await post<boolean>({ op: 'openExternal', url });
  },
  // The host runs its print operation and answers when the dialog closes; the page hears that as afterprint.
  async print() {
    await post<boolean>({ op: 'print' });
    window.dispatchEvent(new Event('afterprint'));
  },
};

// A drop counts only over an element marked data-dropzone; anywhere else it is ignored.
function onHostDrop(event: Event): void {
  const detail = (event as CustomEvent<{ x: number; y: number; files: HostFile[] }>).detail;
  if (!detail || !Array.isArray(detail.files) || !detail.files.length) return;
  const zone = document.elementFromPoint(detail.x, detail.y)?.closest('[data-dropzone]');
  if (!zone) return;
  const files = detail.files;
  zone.dispatchEvent(new CustomEvent<ZoneDropDetail>(ZONE_DROP_EVENT, { detail: { read: () => readHostFiles(files) } }));
}

window.addEventListener(HOST_DROP_EVENT, onHostDrop);
