// Importing a settings file: choose it (the core says whether it is one and
// how many workspaces it holds), open it with its password, then confirm
// before every workspace here is replaced.
import { useRef, useState } from 'preact/hooks';
import { call } from '../../core/core';
import { failText } from '../failText';
import { openSettings } from '../settingsFile';
import type { WorkspaceStore } from '../workspaceStore';
import { Alert, useOperation } from './useOperation';

interface Chosen {
  name: string;
  text: string;
  label: string;
}

interface Opened {
  bundle: string;
  names: string[];
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function SettingsImportForm({ store, count, onDone }: { store: WorkspaceStore; count: number; onDone: () => void }) {
  const input = useRef<HTMLInputElement>(null);
  const [chosen, setChosen] = useState<Chosen | null>(null);
  const [password, setPassword] = useState('');
  const [opened, setOpened] = useState<Opened | null>(null);
  // What was brought in is news, not a problem: it is said as a status, not in the alert line.
  const [done, setDone] = useState<string | null>(null);
  const { busy, message, setMessage, run } = useOperation();

  async function choose(file: File | undefined) {
    if (!file) return;
    setDone(null);
    setOpened(null);
    setChosen(null);
    try {
      const text = await file.text();
      const reply = call<{ label: string }>('cloud.settingsFileChosen', { name: file.name, text });
      if (!reply.ok) return setMessage(reply.error);
      setMessage(null);
      setChosen({ name: file.name, text, label: reply.value.label });
    } catch (e) {
      setMessage(`원래 오류: ${messageOf(e)}`);
    }
  }

  const open = () =>
    run(async () => {
      if (!chosen) return null;
      try {
        const result = await openSettings(chosen.text, password);
        if ('error' in result) return result.error;
        const read = store.readBundle(result.bundle);
        if ('error' in read) return failText('파일을 읽지 못했어요.', read.error);
        setOpened({ bundle: result.bundle, names: read.names });
        return null;
      } catch (e) {
        return `원래 오류: ${messageOf(e)}`;
      }
    });

  const replace = () =>
    run(async () => {
      if (!opened) return null;
      try {
        await store.applyBundle(opened.bundle);
        setOpened(null);
        setChosen(null);
        setPassword('');
        setDone(`작업공간 ${opened.names.length}개를 가져왔어요`);
        return null;
      } catch (e) {
        return `원래 오류: ${messageOf(e)}`;
      }
    });

  const stop = () => {
    setOpened(null);
    setChosen(null);
    setPassword('');
    setMessage(null);
    setDone(null);
    onDone();
  };

  return (
    <div class="settings-import">
      {opened ? (
        <div role="alertdialog" aria-labelledby="settings-import-question">
          <p id="settings-import-question">
            지금 작업공간 {count}개를 이 파일의 작업공간 {opened.names.length}개({opened.names.join(', ')})로 바꿔요. 지금 설정은 남지 않아요.
          </p>
          <div class="prompt-actions">
            <button type="button" class="danger" onClick={() => void replace()} disabled={busy}>
              바꾸기
            </button>
            <button type="button" onClick={stop} disabled={busy}>
              그만두기
            </button>
          </div>
        </div>
      ) : (
        <form
          class="vault-form"
          onSubmit={(e) => {
            e.preventDefault();
            if (chosen && password) void open();
          }}
        >
          <input
            ref={input}
            id="settings-import-file"
            type="file"
            accept=".json,application/json"
            hidden
            onChange={(e) => {
              void choose(e.currentTarget.files?.[0]);
              e.currentTarget.value = '';
            }}
          />
          <button type="button" onClick={() => input.current?.click()} disabled={busy}>
            {chosen ? chosen.label : '설정 파일 고르기'}
          </button>
          <label for="settings-import-password">파일 비밀번호</label>
          <input
            id="settings-import-password"
            type="password"
            autoComplete="off"
            value={password}
            onInput={(e) => setPassword(e.currentTarget.value)}
          />
          <div class="prompt-actions">
            <button type="submit" class="primary" disabled={busy || !chosen || !password}>
              {busy ? '여는 중' : '열기'}
            </button>
            <button type="button" onClick={stop} disabled={busy}>
              그만두기
            </button>
          </div>
        </form>
      )}
      {done && <p role="status">{done}</p>}
      <Alert text={message} />
    </div>
  );
}
