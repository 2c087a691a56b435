// A new password asked twice, with the length rule of the core: warns once
// something is typed, and tells the form when the pair may be used.
import { useState } from 'preact/hooks';
import { callValue } from '../../core/core';

interface PasswordForms {
  longEnough: boolean;
  warning?: string;
}

export const MIN_PASSWORD_CHARS = 10;

export function usePasswordPair() {
  const [first, setFirst] = useState('');
  const [second, setSecond] = useState('');
  const rule = callValue<PasswordForms>('cloud.passwordForms', { password: first });
  const warning = !first ? null : !rule.longEnough ? (rule.warning ?? null) : second !== first ? '두 비밀번호가 달라요' : null;
  return {
    password: first,
    usable: rule.longEnough && first === second,
    clear: () => {
      setFirst('');
      setSecond('');
    },
    fields: (idBase: string, label = `보관 비밀번호 (${MIN_PASSWORD_CHARS}자 이상)`) => (
      <>
        <label for={`${idBase}-1`}>{label}</label>
        <input
          id={`${idBase}-1`}
          type="password"
          autoComplete="new-password"
          value={first}
          onInput={(e) => setFirst(e.currentTarget.value)}
          aria-describedby={warning ? `${idBase}-warn` : undefined}
        />
        <label for={`${idBase}-2`}>한 번 더</label>
        <input
          id={`${idBase}-2`}
          type="password"
          autoComplete="new-password"
          value={second}
          onInput={(e) => setSecond(e.currentTarget.value)}
          aria-describedby={warning ? `${idBase}-warn` : undefined}
        />
        {warning && (
          <p id={`${idBase}-warn`} class="field-warning">
            {warning}
          </p>
        )}
      </>
    ),
  };
}
