// The platform question: one button per preset; choosing one moves on to the
// season (or the file when none is loaded). A link turns payout calculation off.
import { platformPresets } from '../widgets/figures';
import { PlatformMark } from '../widgets/PlatformMark';
import { Refusal, useEdit, type EditorProps } from './editorKit';

export function PlatformEditor({ ctx, snap, done }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const { config, enabled } = snap.state;
  const profiles = (snap.state.profiles ?? {}) as Record<string, unknown>;

  async function choose(platform: EditorProps['snap']['state']['config']['platform']) {
    if (await edit('choosePlatform', { platform })) done(snap.file ? 'season' : 'file');
  }

  async function tallyOnly() {
    if (await edit('setPayoutEnabled', { enabled: false })) done(snap.file ? 'done' : 'file');
  }

  return (
    <div class="editor platform-editor">
      <ul class="platform-list">
        {platformPresets().map((p) => (
          <li key={p.id}>
            <button
              type="button"
              class="platform-choice"
              aria-pressed={enabled && config.platform === p.id}
              onClick={() => choose(p.id as typeof config.platform)}
            >
              <PlatformMark platform={p.id} />
              <span class="platform-label">{p.label}</span>
              {profiles[p.id] !== undefined && config.platform !== p.id && <span class="badge">설정 있음</span>}
              <span class="platform-summary">{p.summary}</span>
            </button>
          </li>
        ))}
      </ul>
      <button type="button" class="link" onClick={tallyOnly}>
        지급 계산 없이 BJ별 후원 집계만 받을래요
      </button>
      <Refusal text={refusal} />
    </div>
  );
}
