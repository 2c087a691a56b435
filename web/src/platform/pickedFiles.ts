// Turns raw file bytes into a picked file: .xlsx stays bytes, any other file is
// decoded by the core's text-decoding rule (never by the browser's decoder).
import { call, packInputs } from '../core/core';
import type { PickedFile } from './types';

export function isWorkbookName(name: string): boolean {
  return name.toLowerCase().endsWith('.xlsx');
}

export function toPickedFile(name: string, bytes: Uint8Array): PickedFile {
  if (isWorkbookName(name)) return { name, bytes };
  const { input, slices } = packInputs([bytes]);
  const reply = call<{ text: string; encoding: string }>('import.decodeText', { file: slices[0] }, input);
  if (!reply.ok) throw new Error(reply.error);
  return { name, text: reply.value.text };
}

/** Reads browser File objects in parallel, keeping their order. */
export function readBrowserFiles(files: readonly File[]): Promise<PickedFile[]> {
  return Promise.all(files.map(async (f) => toPickedFile(f.name, new Uint8Array(await f.arrayBuffer()))));
}
