// Reading what the operator pasted from the desktop login page: the code
// itself, or the page's whole address with its `code` parameter.
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const CODE_PARAMETER = /[?&]code=([0-9a-f-]{20,})/i;

/** The code in lower case, or null when the text holds none. */
export function readPastedCode(text: string): string | null {
  const trimmed = text.trim();
  const candidate = CODE_PARAMETER.exec(trimmed)?.[1] ?? trimmed;
  return UUID.test(candidate) ? candidate.toLowerCase() : null;
}
