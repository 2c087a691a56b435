// Plain stand-ins for the step editors until the real ones are in: the
// platform choice works (the flow starts with it); the others say what the
// step is about and let the operator move on.
import type { EditorProps, PlatformId } from './sessionTypes';

const PLATFORMS: { id: PlatformId; label: string }[] = [
  { id: 'panda', label: '팬더티비' },
  { id: 'soop', label: 'SOOP(숲)' },
  { id: 'chzzk', label: '치지직' },
  { id: 'youtube', label: '유튜브' },
];

export function PlatformPlaceholder({ ctx, snap, done }: EditorProps) {
  const current = snap.state.enabled ? snap.state.config.platform : null;
  const choose = async (platform: PlatformId) => {
    if (!snap.state.enabled) await ctx.edit('setPayoutEnabled', { enabled: true });
    await ctx.edit('choosePlatform', { platform });
    done(snap.file ? 'season' : 'file');
  };
  return (
    <div class="step-editor">
      <div class="choice-list" role="group" aria-label="플랫폼">
        {PLATFORMS.map((p) => (
          <button type="button" key={p.id} aria-pressed={current === p.id} onClick={() => void choose(p.id)}>
            {p.label}
          </button>
        ))}
      </div>
      <button
        type="button"
        class="link"
        onClick={async () => {
          await ctx.edit('setPayoutEnabled', { enabled: false });
          done(snap.file ? 'done' : 'file');
        }}
      >
        지급 계산 없이 BJ별 후원 집계만 받을래요
      </button>
    </div>
  );
}

export function StepPlaceholder(_props: EditorProps) {
  return <p class="step-editor placeholder-editor">이 설정을 고치는 화면은 준비 중이에요.</p>;
}
