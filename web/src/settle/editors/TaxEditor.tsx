// Tax modes: the default for most BJs, then BJs that differ; agency-paid BJs
// follow their agency and are shown, not chosen.
import { format } from '../../core/format';
import { Segmented } from '../widgets/Segmented';
import { agencyPaid, Refusal, rowsOf, useEdit, type EditorProps } from './editorKit';
import { TAX_MODES } from './AgencyEditor';

export function TaxEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const { config, rules } = snap.state;
  const viaAgency = agencyPaid(snap);
  const rows = rowsOf(snap).filter((r) => !r.isUnassigned && (r.isMcOnly || r.basis !== 'none'));
  const defaultLabel = format.taxModeLabel(config.defaultTaxMode);

  return (
    <div class="editor tax-editor">
      <Segmented
        legend="기본 세금 방식"
        options={TAX_MODES.map((m) => ({ value: m, label: format.taxModeLabel(m) }))}
        value={config.defaultTaxMode}
        onChange={(defaultTaxMode) => edit('setSeasonConfig', { patch: { defaultTaxMode } })}
      />
      {rows.length > 0 && (
        <section class="tax-rows" aria-label="다른 BJ만 고르기">
          <h3>다른 BJ만 고르기</h3>
          <ul>
            {rows.map((r) => {
              const agency = viaAgency.get(r.name);
              return (
                <li key={r.name} class="tax-row">
                  <span class="tax-name">{r.name}</span>
                  {agency ? (
                    <>
                      <span class="hint">{`${r.payee} 기준 · ${agency.taxModeLabel}`}</span>
                      <select aria-label={`${r.name} 세금 방식`} disabled value={String(agency.taxMode ?? '')}>
                        <option value={String(agency.taxMode ?? '')}>{agency.taxModeLabel}</option>
                      </select>
                    </>
                  ) : (
                    <select
                      aria-label={`${r.name} 세금 방식`}
                      value={rules[r.name]?.taxMode ?? ''}
                      onChange={(e) => {
                        const v = (e.currentTarget as HTMLSelectElement).value;
                        void edit('setRule', { name: r.name, patch: { taxMode: v || null } });
                      }}
                    >
                      <option value="">{`기본 (${defaultLabel})`}</option>
                      {TAX_MODES.map((m) => (
                        <option key={m} value={m}>
                          {format.taxModeLabel(m)}
                        </option>
                      ))}
                    </select>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
