// Documents the system hands to the installed website (file handling) arrive
// here; the shell decides whether to import them at once or to ask first.
import { detectKind } from '../platform/kind';

export type IncomingHandler = (files: File[]) => void;

let handler: IncomingHandler | null = null;
const waiting: File[][] = [];

/** Sets the one receiver; files that arrived before it are handed over now. */
export function setIncomingFilesHandler(next: IncomingHandler | null): void {
  handler = next;
  while (handler && waiting.length) handler(waiting.shift()!);
}

export function receiveIncomingFiles(files: File[]): void {
  if (!files.length) return;
  if (handler) handler(files);
  else waiting.push(files);
}

interface LaunchParams {
  files?: { getFile(): Promise<File> }[];
}

export function startIncomingFilesReceiver(): void {
  if (detectKind() === 'desktop') return;
  const queue = (window as unknown as { launchQueue?: { setConsumer(fn: (p: LaunchParams) => void): void } }).launchQueue;
  queue?.setConsumer(async (params) => {
    if (!params.files?.length) return;
    receiveIncomingFiles(await Promise.all(params.files.map((h) => h.getFile())));
  });
}

export function replaceQuestion(currentName: string, names: string[]): string {
  return `지금 파일 「${currentName}」 대신 받은 파일 ${names.map((n) => `「${n}」`).join(' ')}로 정산할까요?`;
}

export interface IncomingActions {
  hasLoadedFile: () => boolean;
  /** Clears any pending question, selects the settle tab and shows /app. */
  openSettle: () => void;
  importFiles: (files: File[]) => void;
  ask: (files: File[]) => void;
}

/** Received files replace a loaded file only after the operator says so. */
export function incomingHandler(actions: IncomingActions): IncomingHandler {
  return (files) => {
    if (actions.hasLoadedFile()) {
      actions.ask(files);
      return;
    }
    actions.openSettle();
    actions.importFiles(files);
  };
}
