// The platform's mark beside its name: a coloured badge with its initials
// (decorative; the name is written next to it).
const MARKS: Record<string, { text: string; tone: string }> = {
  panda: { text: 'P', tone: 'panda' },
  youtube: { text: 'YT', tone: 'youtube' },
  soop: { text: 'S', tone: 'soop' },
  chzzk: { text: 'C', tone: 'chzzk' },
};

export function PlatformMark({ platform }: { platform: string }) {
  const mark = MARKS[platform];
  if (!mark) return null;
  return (
    <span class={`platform-mark platform-mark-${mark.tone}`} aria-hidden="true">
      {mark.text}
    </span>
  );
}
