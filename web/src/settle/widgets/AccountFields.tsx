// Bank, number and holder typed apart and stored as one account text
// ("{bank} · {number} · {holder}", by the core), with one help line.
import { useEffect, useId, useState } from 'preact/hooks';
import { figures, type AccountParts } from './figures';
import { digitCount } from './wonText';

const MIN_DIGITS = 10;
const MAX_DIGITS = 16;

export interface AccountFieldsProps {
  value: string;
  onChange: (account: string) => void;
  /** Whose account, to tell several apart for screen readers. */
  who?: string;
}

interface Parts {
  bank: string;
  number: string;
  holder: string;
}

export interface AccountHelp {
  text: string;
  warn: boolean;
}

/** The first help line that applies. */
export function accountHelp(value: string, parsed: AccountParts, parts: Parts, numberLeft: boolean): AccountHelp | null {
  const legacy = value.trim() !== '' && !parsed.bank && !parsed.number && !parsed.holder;
  if (legacy && !parts.bank && !parts.number && !parts.holder)
    return { text: `예전에 한 줄로 적은 계좌: 「${value.trim()}」 · 은행 · 계좌번호 · 예금주로 나눠 적어 주세요`, warn: false };
  const bank = parts.bank.trim();
  const known = bank ? figures.findBank(bank) : null;
  if (bank && !known) return { text: '은행 이름을 찾지 못했어요. 대량이체 파일에 은행 코드가 비어요', warn: true };
  const digits = digitCount(parts.number);
  if (numberLeft && digits > 0 && (digits < MIN_DIGITS || digits > MAX_DIGITS))
    return { text: `계좌번호가 ${digits}자리예요. 은행 계좌번호는 보통 10~14자리예요`, warn: true };
  if (known) return { text: `${known.name} · 은행 코드 ${known.code}`, warn: false };
  return null;
}

function partsOf(parsed: AccountParts): Parts {
  return { bank: parsed.bank, number: parsed.number, holder: parsed.holder };
}

export function AccountFields({ value, onChange, who }: AccountFieldsProps) {
  const parsed = figures.parseAccount(value);
  const [parts, setParts] = useState<Parts>(() => partsOf(parsed));
  const [numberLeft, setNumberLeft] = useState(false);
  const helpId = useId();
  const prefix = who ? `${who} ` : '';

  // Another edit of the same account (a paste elsewhere, an undo) replaces what is typed here.
  useEffect(() => {
    if (figures.formatAccount(parts.bank, parts.number, parts.holder) !== value) setParts(partsOf(parsed));
  }, [value]);

  function change(patch: Partial<Parts>) {
    const next = { ...parts, ...patch };
    setParts(next);
    const text = figures.formatAccount(next.bank, next.number, next.holder);
    if (text !== value) onChange(text);
  }

  const banks = figures.banks();
  const bank = parts.bank.trim();
  // A bank written by another of its names ("국민", "KB") shows as the table's bank.
  const known = bank ? figures.findBank(bank) : null;
  const selected = known ? known.name : bank;
  const listed = selected === '' || banks.some((b) => b.name === selected);
  const help = accountHelp(value, parsed, parts, numberLeft);

  return (
    <fieldset class="account-fields">
      <legend>이체 계좌</legend>
      <select
        aria-label={`${prefix}은행`}
        aria-describedby={help ? helpId : undefined}
        value={selected}
        onChange={(e) => change({ bank: (e.currentTarget as HTMLSelectElement).value })}
      >
        <option value="">은행 고르기</option>
        {banks.map((b) => (
          <option key={b.code} value={b.name}>
            {b.name}
          </option>
        ))}
        {!listed && <option value={bank}>{`${bank} (목록에 없음)`}</option>}
      </select>
      <input
        type="text"
        inputMode="numeric"
        autoComplete="off"
        aria-label={`${prefix}계좌번호`}
        aria-describedby={help ? helpId : undefined}
        placeholder="계좌번호"
        value={parts.number}
        onInput={(e) => change({ number: (e.currentTarget as HTMLInputElement).value })}
        onFocus={() => setNumberLeft(false)}
        onBlur={() => setNumberLeft(true)}
      />
      <input
        type="text"
        autoComplete="off"
        aria-label={`${prefix}예금주`}
        placeholder="예금주"
        value={parts.holder}
        onInput={(e) => change({ holder: (e.currentTarget as HTMLInputElement).value })}
      />
      {help && (
        <p id={helpId} class={help.warn ? 'hint warn' : 'hint'}>
          {help.text}
        </p>
      )}
    </fieldset>
  );
}
