// Turns raw file bytes into a picked file. Text files stay bytes too: the core
// decodes them by its own rule (never the browser's decoder) in its worker,
// so a large file costs the page no decoding time.
import type { PickedFile } from './types';

export function isWorkbookName(name: string): boolean {
  return name.toLowerCase().endsWith('.xlsx');
}

export function toPickedFile(name: string, bytes: Uint8Array): PickedFile {
  return { name, bytes };
}

/** Reads browser File objects in parallel, keeping their order. */
export function readBrowserFiles(files: readonly File[]): Promise<PickedFile[]> {
  return Promise.all(files.map(async (f) => toPickedFile(f.name, new Uint8Array(await f.arrayBuffer()))));
}
