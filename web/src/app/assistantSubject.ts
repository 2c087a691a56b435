// The subject the screen is about (a BJ or an agency); a question to the
// assistant that does not name it gets a line saying whom it means.
export type SubjectKind = 'bj' | 'agency';
export interface Subject {
  name: string;
  kind: SubjectKind;
}

let subject: Subject | null = null;
const listeners = new Set<(subject: Subject | null) => void>();

export function setSubject(next: Subject | null): void {
  if (subject?.name === next?.name && subject?.kind === next?.kind) return;
  subject = next ? { ...next } : null;
  for (const l of listeners) l(subject);
}

export function currentSubject(): Subject | null {
  return subject;
}

export function onSubjectChange(listener: (subject: Subject | null) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function withSubjectLine(question: string, about: Subject | null = subject): string {
  if (!about || !about.name || question.includes(about.name)) return question;
  const kind = about.kind === 'agency' ? '엔터' : 'BJ';
  return `${question}\n(대상을 말하지 않았으면 ${kind} 「${about.name}」)`;
}
