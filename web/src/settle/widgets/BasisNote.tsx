// Where a preset's fee rate or code comes from: a badge saying how sure it is and the note.
export function BasisNote({ sure, note }: { sure: boolean; note: string }) {
  return (
    <p class="basis-note">
      <span class={sure ? 'badge sure' : 'badge unsure'}>{sure ? '확인된 값' : '추정값'}</span> {note}
    </p>
  );
}
