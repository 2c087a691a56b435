// Won input shared by the editors: digits only (at most 13), shown with the
// core's thousands separators, 0 shown as empty, focus selects all.
import { useEffect, useState } from 'preact/hooks';
import { format } from '../../core/format';
import { caretForDigitsAfter, digitCount, wonDigits } from './wonText';
import { UnitField } from './UnitField';

export interface WonFieldProps {
  label: string;
  /** The accessible name's base when the visible label alone does not tell fields apart. */
  name?: string;
  /** The whole accessible name, when it is not "{name} (원)". */
  ariaLabel?: string;
  value: number | null | undefined;
  onChange: (value: number) => void;
  hideLabel?: boolean;
  describedBy?: string;
}

function shown(value: number | null | undefined): string {
  return value ? format.count(value) : '';
}

export function WonField(props: WonFieldProps) {
  const [text, setText] = useState(() => shown(props.value));

  useEffect(() => {
    if (Number(wonDigits(text) || 0) !== (props.value ?? 0)) setText(shown(props.value));
  }, [props.value]);

  function onInput(e: Event) {
    const input = e.currentTarget as HTMLInputElement;
    const caret = input.selectionStart ?? input.value.length;
    const digitsAfter = digitCount(input.value.slice(caret));
    const digits = wonDigits(input.value);
    const value = digits ? Number(digits) : 0;
    const next = shown(value);
    input.value = next;
    const at = caretForDigitsAfter(next, Math.min(digitsAfter, digits.length));
    if (document.activeElement === input) input.setSelectionRange(at, at);
    setText(next);
    if (value !== (props.value ?? 0)) props.onChange(value);
  }

  return (
    <UnitField kind="won-field" label={props.label} hideLabel={props.hideLabel} unit="원">
      <input
        type="text"
        inputMode="numeric"
        autoComplete="off"
        aria-label={props.ariaLabel ?? `${props.name ?? props.label} (원)`}
        aria-describedby={props.describedBy}
        value={text}
        placeholder="0"
        onFocus={(e) => (e.currentTarget as HTMLInputElement).select()}
        onInput={onInput}
      />
    </UnitField>
  );
}
