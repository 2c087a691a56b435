// A destructive step behind a typed word (deleting the vault, the account):
// the button works only once the word is typed; "취소" clears the field.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { Alert, useOperation } from './useOperation';

/** The typed confirmation: spaces around the word are forgiven, a run of them inside counts as one. */
export function confirmed(typed: string, word: string): boolean {
  return typed.normalize('NFC').trim().replace(/\s+/g, ' ') === word;
}

export function WordConfirmForm(props: {
  id: string;
  word: string;
  action: string;
  run: () => Promise<string | null>;
  onCancel: () => void;
  children: ComponentChildren;
}) {
  const [typed, setTyped] = useState('');
  const { busy, message, setMessage, run } = useOperation();
  const ok = confirmed(typed, props.word);
  return (
    <div class={props.id}>
      {props.children}
      <form
        class="vault-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (ok) void run(props.run);
        }}
      >
        <label for={`${props.id}-word`}>지우려면 「{props.word}」라고 쳐 주세요</label>
        <input id={`${props.id}-word`} autoComplete="off" value={typed} onInput={(e) => setTyped(e.currentTarget.value)} />
        <button type="submit" class="danger" disabled={busy || !ok}>
          {busy ? '지우는 중…' : props.action}
        </button>
        <button
          type="button"
          onClick={() => {
            setTyped('');
            setMessage(null);
            props.onCancel();
          }}
        >
          취소
        </button>
      </form>
      <Alert text={message} />
    </div>
  );
}
