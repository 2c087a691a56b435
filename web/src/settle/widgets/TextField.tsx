// A one-line text input that keeps what is typed while it has focus and
// follows the stored value otherwise (edits come back asynchronously).
import { useEffect, useRef, useState } from 'preact/hooks';

export interface TextFieldProps {
  label: string;
  /** The accessible name, when the visible label alone does not tell fields apart. */
  name?: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  inputMode?: 'text' | 'numeric' | 'decimal';
  maxLength?: number;
  hideLabel?: boolean;
  class?: string;
  list?: string;
  onBlur?: () => void;
  onKeyDown?: (e: KeyboardEvent) => void;
  inputRef?: { current: HTMLInputElement | null };
}

export function TextField(props: TextFieldProps) {
  const [text, setText] = useState(props.value);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setText(props.value);
  }, [props.value]);

  return (
    <label class={`field text-field ${props.class ?? ''}`}>
      {!props.hideLabel && (
        <span class="field-label" aria-hidden="true">
          {props.label}
        </span>
      )}
      <input
        type="text"
        ref={props.inputRef}
        aria-label={props.name ?? props.label}
        value={text}
        placeholder={props.placeholder}
        inputMode={props.inputMode}
        maxLength={props.maxLength}
        list={props.list}
        autoComplete="off"
        onFocus={() => (focused.current = true)}
        onBlur={() => {
          focused.current = false;
          props.onBlur?.();
        }}
        onKeyDown={props.onKeyDown}
        onInput={(e) => {
          const v = (e.currentTarget as HTMLInputElement).value;
          setText(v);
          props.onChange(v);
        }}
      />
    </label>
  );
}
