// The season name: filled from the first file's name on first display when
// empty; a chip offers the derived name when it differs.
import { useEffect, useMemo } from 'preact/hooks';
import { callValue } from '../../core/core';
import { TextField } from '../widgets/TextField';
import { Refusal, useEdit, type EditorProps } from './editorKit';

/** The season a file name stands for (export prefixes and dates left out), by the core. */
export function seasonOfFile(fileName: string | undefined): string {
  if (!fileName) return '';
  return callValue<{ seasonName: string }>('import.rounds', { name: fileName }).seasonName;
}

export function SeasonEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const season = snap.state.config.season;
  const derived = useMemo(() => seasonOfFile(snap.imported?.files[0]?.name), [snap.imported]);
  const setSeason = (value: string) => edit('setSeasonConfig', { patch: { season: value } });

  useEffect(() => {
    if (!season.trim() && derived) void setSeason(derived);
  }, []);

  return (
    <div class="editor season-editor">
      <TextField class="large" label="시즌 이름" hideLabel value={season} placeholder="예: 2026 가을 시즌 A팀" onChange={setSeason} />
      {derived && derived !== season && (
        <button type="button" class="chip" onClick={() => setSeason(derived)}>
          {`「${derived}」 쓰기`}
        </button>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
