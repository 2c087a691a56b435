// The streamer sheet's own settings: basis, rate, agency and its fee, tax
// mode, supports and deductions, account, business number and note. Each
// control writes the streamer's rule; the figures above come back from the
// core after the edit.
import type { ComponentChildren } from 'preact';
import { useId } from 'preact/hooks';
import { format } from '../../core/format';
import { TAX_MODES } from '../editors/AgencyEditor';
import { agencyPaid, Refusal, rowsOf, unitKrwOf, useEdit } from '../editors/editorKit';
import type { PayeeRule, SettleContext, SettleSnapshot, TaxMode } from '../sessionTypes';
import { AccountFields } from '../widgets/AccountFields';
import { LineListEditor } from '../widgets/LineListEditor';
import { PercentField } from '../widgets/PercentField';
import { Segmented } from '../widgets/Segmented';
import { TextField } from '../widgets/TextField';

const NOTE_CHARS = 200;

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  name: string;
}

function useRule({ ctx, snap, name }: Props) {
  const { refusal, setRefusal } = useEdit(ctx);
  const rule: PayeeRule = snap.state.rules[name] ?? {};
  const set = async (patch: Partial<PayeeRule>) => setRefusal(await ctx.edit('setRule', { name, patch }));
  return { rule, set, refusal };
}

function Setting({ children, help }: { children: ComponentChildren; help?: ComponentChildren }) {
  return (
    <div class="sheet-setting">
      {children}
      {help && <p class="hint">{help}</p>}
    </div>
  );
}

function rateHelp(rateFrom: string, defaultRate: number | null | undefined): string {
  if (rateFrom === 'bj') return '이 BJ만 따로 정한 지급률이에요';
  if (rateFrom === 'season' && defaultRate != null) return `비워 두면 기본 지급률(${format.percent(defaultRate)})을 따라요`;
  return '기본 지급률을 아직 정하지 않았어요';
}

/** Basis, rate, agency, agency fee and tax mode, above the calculation. */
export function StreamerSettings(props: Props) {
  const { snap, name } = props;
  const { rule, set, refusal } = useRule(props);
  const agencyId = useId();
  const row = rowsOf(snap).find((r) => r.name === name);
  if (!row || row.isUnassigned) return null;
  const config = snap.state.config;
  const through = agencyPaid(snap).get(name) ?? null;
  const agencyRecord = through ? config.agencies.find((a) => a.name.trim() === through.name) : undefined;
  const agencyFee = agencyRecord?.feePct ?? config.defaultAgencyFeePct ?? 0;
  const fixed = row.basis === 'none';
  const ownMode = rule.taxMode ?? null;
  return (
    <section class="sheet-part sheet-settings" aria-label="이 BJ 설정">
      {!row.isMcOnly && (
        <>
          <Setting>
            <Segmented
              legend="계산 기준"
              options={[
                { value: 'amount', label: unitKrwOf(snap) === 1 ? '후원 금액' : '후원하트' },
                { value: 'none', label: '고정' },
              ]}
              value={fixed ? 'none' : 'amount'}
              onChange={(basis) => void set({ basis })}
            />
          </Setting>
          <Setting help={fixed ? undefined : rateHelp(row.rateFrom, config.defaultRatePct)}>
            <PercentField
              label="지급률"
              name={`${name} 지급률`}
              value={rule.ratePct ?? null}
              disabled={fixed}
              placeholder={config.defaultRatePct != null ? `기본 ${format.percent(config.defaultRatePct)}` : '정하기'}
              onChange={(ratePct) => void set({ ratePct })}
              onClear={() => void set({ ratePct: null })}
            />
          </Setting>
        </>
      )}
      <Setting>
        <label for={agencyId}>소속 엔터</label>
        <select
          id={agencyId}
          value={(rule.agency ?? '').trim()}
          onChange={(e) => void set({ agency: (e.currentTarget as HTMLSelectElement).value, agencyFeePct: null })}
        >
          <option value="">개인 (엔터 없음)</option>
          {config.agencies
            .filter((a) => a.name.trim())
            .map((a) => (
              <option key={a.name} value={a.name.trim()}>
                {a.name.trim()}
              </option>
            ))}
        </select>
      </Setting>
      {through && (
        <Setting
          help={
            rule.agencyFeePct != null
              ? `이 BJ만 따로 정한 엔터피예요. 비우면 ${through.name} 엔터피(${format.percent(agencyFee)})를 따라요`
              : `비워 두면 ${through.name} 엔터피(${format.percent(agencyFee)})를 따라요`
          }
        >
          <PercentField
            label="엔터피 (이 BJ 몫)"
            name={`${name} 엔터피`}
            value={rule.agencyFeePct ?? null}
            placeholder={`${through.name} ${format.percent(agencyFee)}`}
            onChange={(agencyFeePct) => void set({ agencyFeePct })}
            onClear={() => void set({ agencyFeePct: null })}
          />
        </Setting>
      )}
      <Setting
        help={
          through ? (
            '엔터로 모아 보내서 엔터 기준으로 계산해요. 바꾸려면 「엔터 (소속사)」에서 바꿔요'
          ) : ownMode === null ? (
            '시즌 기본 세금 방식을 따라요'
          ) : (
            <button type="button" class="link" onClick={() => void set({ taxMode: null })}>
              시즌 기본 세금 방식으로
            </button>
          )
        }
      >
        <Segmented<TaxMode>
          legend="세금 방식"
          options={TAX_MODES.map((m) => ({ value: m, label: format.taxModeLabel(m) }))}
          value={through ? ((row.taxMode as TaxMode | undefined) ?? null) : (ownMode ?? config.defaultTaxMode)}
          disabled={through !== null}
          onChange={(taxMode) => void set({ taxMode })}
        />
      </Setting>
      <Refusal text={refusal} />
    </section>
  );
}

/** Supports and deductions of the streamer, below the round table. */
export function StreamerLines(props: Props) {
  const { rule, set, refusal } = useRule(props);
  const row = rowsOf(props.snap).find((r) => r.name === props.name);
  if (!row || row.isUnassigned) return null;
  return (
    <section class="sheet-part" aria-label="지원금 · 공제">
      <LineListEditor
        title="지원금"
        lines={rule.supports ?? []}
        onChange={(supports) => void set({ supports })}
        addLabel="지원금 추가"
        placeholder="예: 메이크업, 일급"
        total="plus"
      />
      <LineListEditor
        title="공제"
        lines={rule.deductions ?? []}
        onChange={(deductions) => void set({ deductions })}
        addLabel="공제 추가"
        placeholder="예: 선지급, 벌금"
        total="minus"
      />
      <Refusal text={refusal} />
    </section>
  );
}

/** Saves the page meant for the streamer, with how the last save of it went. */
function BjPageSave({ ctx, snap, name }: Props) {
  const key = `bj:${name}`;
  const status = snap.share?.key === key ? snap.share : null;
  return (
    <div class="sheet-save">
      <button type="button" disabled={status?.tone === 'busy'} onClick={() => void ctx.saveBjPage(name)}>
        BJ에게 보낼 정산서 저장 (엔터피 · 회사 몫 없이)
      </button>
      <p class={`save-status ${status?.tone ?? ''}`} role="status">
        {status?.text ?? ''}
      </p>
    </div>
  );
}

/**
 * Account (or the agency's, when paid through one), business number, note,
 * where the settings are kept, and putting rate and tax back on the season's.
 * accountLine and autoNotes are the core's texts.
 */
export function StreamerPayee(props: Props & { accountLine: string | null; autoNotes: string | null }) {
  const { snap, name, accountLine, autoNotes } = props;
  const { rule, set, refusal } = useRule(props);
  const row = rowsOf(snap).find((r) => r.name === name);
  if (!row || row.isUnassigned) return null;
  const through = agencyPaid(snap).has(name);
  const own = rule.ratePct != null || rule.taxMode != null;
  return (
    <section class="sheet-part sheet-payee" aria-label="계좌 · 비고">
      {through ? (
        accountLine && <p>{accountLine}</p>
      ) : (
        <>
          <AccountFields who={name} value={rule.account ?? ''} onChange={(account) => void set({ account })} />
          <TextField
            label="사업자번호 (사업자일 때)"
            name={`${name} 사업자번호`}
            value={rule.bizNo ?? ''}
            placeholder="000-00-00000"
            inputMode="numeric"
            onChange={(bizNo) => void set({ bizNo })}
          />
        </>
      )}
      <TextField
        label="비고"
        name={`${name} 비고`}
        rows={2}
        value={rule.note ?? ''}
        placeholder="예: 9월분 보류 요청, 현금으로 지급"
        maxLength={NOTE_CHARS}
        onChange={(note) => void set({ note })}
      />
      <p class="hint">지급 명세 · 최종 집계 · 이체 목록 엑셀에 그대로 적혀요</p>
      {autoNotes && <p class="muted">{autoNotes}</p>}
      <p class="muted">
        {snap.persist
          ? '입력한 요율과 계좌는 내 계정으로 저장되고 다음 시즌에도 그대로 불러와요'
          : '로그인 전이라 저장하지 않아요. 창을 닫으면 입력한 내용이 사라져요'}
      </p>
      {own && (
        <button type="button" onClick={() => void set({ ratePct: null, taxMode: null })}>
          지급률 · 세금을 시즌 기본으로
        </button>
      )}
      {!row.isRepresentative && <BjPageSave ctx={props.ctx} snap={snap} name={name} />}
      <Refusal text={refusal} />
    </section>
  );
}
