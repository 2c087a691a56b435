// Hand-over of a text to the assistant: the latest draft is kept with its time
// and taken once, only while it is fresh.
export const DRAFT_MAX_AGE_MS = 60_000;

let draft: { text: string; at: number } | null = null;
const listeners = new Set<(text: string) => void>();

export function publishDraft(text: string): void {
  draft = { text, at: Date.now() };
  for (const l of listeners) l(text);
}

export function takeDraft(): string | null {
  const current = draft;
  draft = null;
  if (!current || Date.now() - current.at > DRAFT_MAX_AGE_MS) return null;
  return current.text;
}

export function onDraftPublished(listener: (text: string) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
