// The exchange rate (code) the platform pays the company: the preset's codes
// as chips, the rate itself, and a sheet for agencies and BJs with their own code.
import { useState } from 'preact/hooks';
import { format } from '../../core/format';
import { BasisNote } from '../widgets/BasisNote';
import { Chip } from '../widgets/Chip';
import { EditorSheet } from '../widgets/EditorSheet';
import { platformPresets } from '../widgets/figures';
import { PercentField } from '../widgets/PercentField';
import { CodesSheet } from './CodesSheet';
import { Refusal, summaryOf, useEdit, type EditorProps } from './editorKit';

export function codeGroupsText(groups: { pct: number; names: string[] }[]): string {
  return groups.map((g) => `${format.percent(g.pct)} ${g.names.length}명`).join(' · ');
}

export function CompanyEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const [sheetOpen, setSheetOpen] = useState(false);
  const { config } = snap.state;
  const preset = platformPresets().find((p) => p.id === config.platform);
  const codes = preset?.codes ?? [];
  const groups = codeGroupsText(summaryOf(snap)?.codeGroups ?? []);
  const setCode = (companyNetPct: number) => edit('setSeasonConfig', { patch: { companyNetPct } });

  return (
    <div class="editor company-editor">
      {codes.length > 0 && (
        <div class="chips" role="group" aria-label="환전 코드">
          {codes.map((c) => (
            <Chip key={c.pct} pressed={config.companyNetPct === c.pct} onClick={() => setCode(c.pct)}>
              {`${c.pct}코드${c.label ? ` · ${c.label}` : ''}`}
            </Chip>
          ))}
        </div>
      )}
      {codes.length > 0 && preset && <BasisNote sure={preset.codeNoteSure} note={preset.codeNote} />}
      <PercentField label="환전율" value={config.companyNetPct} onChange={setCode} />
      <button type="button" class="link" onClick={() => setSheetOpen(true)}>
        {`엔터 · BJ 마다 코드가 다르면${groups ? ` (${groups})` : ''}`}
      </button>
      <Refusal text={refusal} />
      {sheetOpen && (
        <EditorSheet title="엔터 · BJ 마다 다른 코드" onClose={() => setSheetOpen(false)}>
          <CodesSheet ctx={ctx} snap={snap} />
        </EditorSheet>
      )}
    </div>
  );
}
