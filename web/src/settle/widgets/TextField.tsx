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
  /** Several lines: a text area of this many rows. */
  rows?: number;
}

export function TextField(props: TextFieldProps) {
  const [text, setText] = useState(props.value);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setText(props.value);
  }, [props.value]);

  const shared = {
    'aria-label': props.name ?? props.label,
    value: text,
    placeholder: props.placeholder,
    maxLength: props.maxLength,
    autoComplete: 'off',
    onFocus: () => (focused.current = true),
    onBlur: () => {
      focused.current = false;
      props.onBlur?.();
    },
    onKeyDown: props.onKeyDown,
    onInput: (e: Event) => {
      const v = (e.currentTarget as HTMLInputElement | HTMLTextAreaElement).value;
      setText(v);
      props.onChange(v);
    },
  };
  return (
    <label class={`field text-field ${props.class ?? ''}`}>
      {!props.hideLabel && (
        <span class="field-label" aria-hidden="true">
          {props.label}
        </span>
      )}
      {props.rows ? <textarea rows={props.rows} {...shared} /> : <input type="text" ref={props.inputRef} inputMode={props.inputMode} list={props.list} {...shared} />}
    </label>
  );
}
