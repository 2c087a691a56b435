// Percent input shared by the editors: normalised on every keystroke, focus
// selects all, cleared to null only when the caller can take a clear.
import { useEffect, useRef, useState } from 'preact/hooks';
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

const normal = (v: number | null | undefined, clearable: boolean) => (v === undefined || v === null ? (clearable ? null : 0) : v);

function sameValue(a: number | null | undefined, b: number | null | undefined, clearable: boolean): boolean {
  return normal(a, clearable) === normal(b, clearable);
}

export function PercentField(props: PercentFieldProps) {
  const clearable = props.onClear !== undefined;
  const [text, setText] = useState(() => percentDisplay(props.value, clearable));
  // Values reported since the field last agreed with its value: each edit's
  // answer comes back a moment later, and by then more may have been typed.
  const reported = useRef(new Set<number | null>());
  const lastReported = useRef<{ value: number | null } | null>(null);
  // Whether the text was typed since the field took focus: only a number that
  // was there before typing can be typed over (60 then "5" is 5; "150" typed
  // digit by digit is 150, capped at 100, not the last digit alone).
  const typedHere = useRef(false);

  // A change from elsewhere (another control, an undo) replaces the typed text;
  // the late answer to an earlier keystroke does not.
  useEffect(() => {
    const typed = resolvePercentInput('', text, clearable).value;
    if (sameValue(typed, props.value, clearable)) {
      reported.current.clear();
      lastReported.current = null;
      return;
    }
    if (reported.current.has(normal(props.value, clearable))) return;
    reported.current.clear();
    lastReported.current = null;
    typedHere.current = false;
    setText(percentDisplay(props.value, clearable));
  }, [props.value]);

  function onInput(e: Event) {
    const input = e.currentTarget as HTMLInputElement;
    const next = resolvePercentInput(typedHere.current ? '' : text, input.value, clearable);
    typedHere.current = true;
    input.value = next.text;
    setText(next.text);
    // Compared with what was last reported while its answer is on its way.
    const current = lastReported.current ? lastReported.current.value : props.value;
    if (sameValue(next.value, current, clearable)) return;
    reported.current.add(next.value);
    lastReported.current = { value: next.value };
    if (next.value === null) props.onClear?.();
    else props.onChange(next.value);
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
        onFocus={(e) => {
          typedHere.current = false;
          (e.currentTarget as HTMLInputElement).select();
        }}
        onInput={onInput}
      />
    </UnitField>
  );
}
