// Percent input shared by the editors: normalised on every keystroke, focus
// selects all, cleared to null only when the caller can take a clear.
import { useEffect, useState } from 'preact/hooks';
import { percentDisplay, resolvePercentInput } from './percentText';
import { UnitField } from './UnitField';

export interface PercentFieldProps {
  label: string;
  /** The accessible name's base when the visible label alone does not tell fields apart. */
  name?: string;
  value: number | null | undefined;
  onChange: (value: number) => void;
  /** Called instead of onChange when the text is emptied. */
  onClear?: () => void;
  placeholder?: string;
  disabled?: boolean;
  /** Keep the label for screen readers only. */
  hideLabel?: boolean;
  describedBy?: string;
}

function sameValue(a: number | null | undefined, b: number | null | undefined, clearable: boolean): boolean {
  const norm = (v: number | null | undefined) => (v === undefined || v === null ? (clearable ? null : 0) : v);
  return norm(a) === norm(b);
}

export function PercentField(props: PercentFieldProps) {
  const clearable = props.onClear !== undefined;
  const [text, setText] = useState(() => percentDisplay(props.value, clearable));

  // A change from elsewhere (another control, an undo) replaces the typed text.
  useEffect(() => {
    const typed = resolvePercentInput('', text, clearable).value;
    if (!sameValue(typed, props.value, clearable)) setText(percentDisplay(props.value, clearable));
  }, [props.value]);

  function onInput(e: Event) {
    const input = e.currentTarget as HTMLInputElement;
    const next = resolvePercentInput(text, input.value, clearable);
    input.value = next.text;
    setText(next.text);
    if (next.value === null) props.onClear?.();
    else if (!sameValue(next.value, props.value, clearable)) props.onChange(next.value);
  }

  return (
    <UnitField kind="percent-field" label={props.label} hideLabel={props.hideLabel} unit="%">
      <input
        type="text"
        inputMode="decimal"
        autoComplete="off"
        aria-label={`${props.name ?? props.label} (%)`}
        aria-describedby={props.describedBy}
        value={props.disabled ? '' : text}
        placeholder={props.disabled ? '-' : props.placeholder}
        disabled={props.disabled}
        onFocus={(e) => (e.currentTarget as HTMLInputElement).select()}
        onInput={onInput}
      />
    </UnitField>
  );
}
