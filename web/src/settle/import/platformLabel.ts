// Platform names as the import panel words them.
const LABELS: Record<string, string> = { panda: '팬더티비', youtube: '유튜브', soop: 'SOOP(숲)', chzzk: '치지직' };

export function platformLabel(id: string | null | undefined): string {
  return (id && LABELS[id]) || '';
}
