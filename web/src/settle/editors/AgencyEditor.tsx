// One block per agency: name (renamed on leaving the field or Enter, refusals
// shown), delete with a confirmation when something would be lost, member
// chips, fee, business number, tax mode, account and note.
import { useEffect, useRef, useState } from 'preact/hooks';
import { format } from '../../core/format';
import type { AgencyRecord, TaxMode } from '../sessionTypes';
import { AccountFields } from '../widgets/AccountFields';
import { Chip } from '../widgets/Chip';
import { InlineConfirm } from '../widgets/InlineConfirm';
import { PercentField } from '../widgets/PercentField';
import { Segmented } from '../widgets/Segmented';
import { TextField } from '../widgets/TextField';
import { deleteLosesData, deleteQuestion } from './agencyDelete';
import { agencyOf, payableRows, recipientsOf, Refusal, useEdit, type EditorProps } from './editorKit';

export const TAX_MODES: TaxMode[] = ['none', 'withholding33', 'vat10'];

export function feeHelp(fee: number | null | undefined, defaultFee: number | null | undefined): string {
  if (fee == null) return defaultFee == null ? '비우면 엔터피 없음' : `비우면 기본 엔터피 ${format.percent(defaultFee)}`;
  return fee !== 0 ? '소속 BJ 지급 기준 금액의 %' : '0%면 엔터피 없음';
}

function NameField(props: { index: number; name: string; focus: boolean; onRename: (name: string) => Promise<string | null> }) {
  const [text, setText] = useState(props.name);
  const [refusal, setRefusal] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => setText(props.name), [props.name]);
  useEffect(() => {
    if (props.focus) input.current?.focus();
  }, [props.focus]);

  async function commit() {
    if (text === props.name) return setRefusal(null);
    setRefusal(await props.onRename(text));
  }

  return (
    <div class="agency-name">
      <TextField
        label={`엔터 ${props.index + 1} 이름`}
        hideLabel
        inputRef={input}
        value={text}
        placeholder="엔터 이름"
        onChange={setText}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') void commit();
        }}
      />
      <Refusal text={refusal} />
    </div>
  );
}

interface BlockProps extends Pick<EditorProps, 'ctx' | 'snap'> {
  index: number;
  agency: AgencyRecord;
  focusName: boolean;
}

function AgencyBlock({ ctx, snap, index, agency, focusName }: BlockProps) {
  const { refusal, edit } = useEdit(ctx);
  const [confirming, setConfirming] = useState(false);
  const { config } = snap.state;
  const name = agency.name.trim();
  const rows = payableRows(snap);
  const members = name ? rows.filter((r) => agencyOf(snap.state, r.name) === name).map((r) => r.name) : [];
  const recipient = name ? recipientsOf(snap).find((r) => r.kind === 'agency' && r.name === name) : undefined;
  const label = agency.name || `${index + 1}`;

  // Fields as stored: a cleared fee is null.
  const patch = (fields: Record<string, unknown>) =>
    edit('setSeasonConfig', { patch: { agencies: config.agencies.map((a, i) => (i === index ? ({ ...a, ...fields } as AgencyRecord) : a)) } });
  const remove = () => edit('deleteAgency', { index });

  let status = '이름을 적으면 소속 BJ를 고를 수 있어요';
  if (name && !recipient) status = '아래에서 소속 BJ를 골라 주세요';
  else if (recipient) {
    const fee = recipient.agencyFeeKrw
      ? `엔터피 ${recipient.agencyFeeParts.length > 1 ? 'BJ마다' : format.percent(recipient.agencyFeePct)} ${format.won(recipient.agencyFeeKrw)}`
      : '엔터피 없음';
    status = `소속 ${recipient.members.length}명 · ${fee} · 엔터로 이체 ${format.won(recipient.transferKrw)}`;
  }

  return (
    <fieldset class="agency-block">
      <legend class="visually-hidden">{`엔터 ${label}`}</legend>
      <div class="agency-head">
        <NameField index={index} name={agency.name} focus={focusName} onRename={(n) => ctx.edit('renameAgency', { index, name: n })} />
        <button type="button" class="icon-button" onClick={() => (deleteLosesData(agency, members) ? setConfirming(true) : remove())}>
          {`엔터 ${label} 삭제`}
        </button>
      </div>
      {confirming && (
        <InlineConfirm
          text={deleteQuestion(agency.name, members)}
          confirmLabel="엔터 지우기"
          onConfirm={() => {
            setConfirming(false);
            void remove();
          }}
          onCancel={() => setConfirming(false)}
        />
      )}
      <p class="hint">{status}</p>
      {name && rows.length > 0 && (
        <div class="chips" role="group" aria-label={`${name} 소속 BJ`}>
          <span class="field-label" aria-hidden="true">
            소속 BJ
          </span>
          {rows.map((r) => {
            const current = agencyOf(snap.state, r.name);
            const other = current && current !== name ? current : '';
            return (
              <Chip
                key={r.name}
                pressed={current === name}
                title={other ? `${r.name}: 지금 ${other} 소속이에요. 누르면 ${name}(으)로 옮겨요` : undefined}
                onClick={() => edit('setRule', { name: r.name, patch: { agency: current === name ? '' : name, agencyFeePct: null } })}
              >
                {other ? `${r.name} · ${other}` : r.name}
              </Chip>
            );
          })}
        </div>
      )}
      <PercentField
        label="엔터피"
        name={`${label} 엔터피`}
        placeholder={config.defaultAgencyFeePct != null ? `기본 ${format.percent(config.defaultAgencyFeePct)}` : '0'}
        value={agency.feePct ?? null}
        onChange={(feePct) => patch({ feePct })}
        onClear={() => patch({ feePct: null })}
      />
      <p class="hint">{feeHelp(agency.feePct, config.defaultAgencyFeePct)}</p>
      <TextField label="사업자번호" name={`${label} 사업자번호`} value={agency.bizNo ?? ''} placeholder="000-00-00000" inputMode="numeric" onChange={(bizNo) => patch({ bizNo })} />
      <Segmented
        legend="세금 방식"
        options={TAX_MODES.map((m) => ({ value: m, label: format.taxModeLabel(m) }))}
        value={agency.taxMode ?? 'none'}
        onChange={(taxMode) => patch({ taxMode })}
      />
      <AccountFields who={agency.name} value={agency.account ?? ''} onChange={(account) => patch({ account })} />
      <TextField label="비고" name={`${label} 비고`} value={agency.note ?? ''} placeholder="예: 월말에 한 번에 정산" maxLength={200} onChange={(note) => patch({ note })} />
      <Refusal text={refusal} />
    </fieldset>
  );
}

export function AgencyEditor({ ctx, snap }: Pick<EditorProps, 'ctx' | 'snap'>) {
  const { refusal, edit } = useEdit(ctx);
  const [added, setAdded] = useState(false);
  const agencies = snap.state.config.agencies;
  const last = agencies.length - 1;

  return (
    <div class="agency-editor">
      {agencies.map((a, i) => (
        <AgencyBlock key={i} ctx={ctx} snap={snap} index={i} agency={a} focusName={added && i === last && !a.name} />
      ))}
      <button
        type="button"
        class="add-button"
        onClick={async () => {
          setAdded(await edit('addAgency', {}));
        }}
      >
        엔터 추가
      </button>
      <Refusal text={refusal} />
    </div>
  );
}
