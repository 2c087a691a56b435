// The platform bridge both builds offer (desktop host or browser), the picked
// file it returns and the file kinds used when saving.
import type { PlatformKind } from './kind';

/** A chosen donation file: raw bytes for .xlsx, decoded text for everything else. */
export type PickedFile = { name: string; bytes: Uint8Array } | { name: string; text: string };

export interface FileKind {
  name: string;
  extensions: string[];
  mime: string;
}

export interface PlatformBridge {
  kind: PlatformKind;
  openFiles(): Promise<PickedFile[] | null>;
  saveZip(suggestedName: string, bytes: Uint8Array): Promise<boolean>;
  saveFile(suggestedName: string, bytes: Uint8Array, kind: FileKind): Promise<boolean>;
  openExternal(url: string): Promise<void>;
  /** Opens the system print dialog for the page as it stands (only the print layer prints). */
  print(): Promise<void>;
}

export const FILE_KINDS = {
  webPage: { name: '웹 페이지', extensions: ['html'], mime: 'text/html' },
  excel: { name: '엑셀', extensions: ['xlsx'], mime: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' },
  calendar: { name: '캘린더 일정', extensions: ['ics'], mime: 'text/calendar' },
  settings: { name: 'Tallybird 설정', extensions: ['json'], mime: 'application/json' },
} satisfies Record<string, FileKind>;

export const ZIP_KIND: FileKind = { name: 'ZIP', extensions: ['zip'], mime: 'application/zip' };
