// The tab-scoped note of the file for which the overview was last shown, so a
// reload of the same file opens there again. Storage failures are ignored.
const KEY = 'tallybird:settle-overview';

export function overviewRemembered(fileName: string | null): boolean {
  if (!fileName) return false;
  try {
    return sessionStorage.getItem(KEY) === fileName;
  } catch {
    return false;
  }
}

export function rememberOverview(fileName: string): void {
  try {
    sessionStorage.setItem(KEY, fileName);
  } catch {
    // Not kept: the next load starts from the questions.
  }
}

export function forgetOverview(): void {
  try {
    sessionStorage.removeItem(KEY);
  } catch {
    // Nothing to undo.
  }
}
