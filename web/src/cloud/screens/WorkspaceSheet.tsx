// The workspace sheet: switch, rename, remove and add workspaces, and move
// all of them to another machine as a password-locked settings file.
import { useState } from 'preact/hooks';
import { useCloud } from '../cloudContext';
import { useWorkspaces } from '../workspaceContext';
import type { WorkspaceEntry, WorkspaceStore } from '../workspaceStore';
import { RemoveConfirm } from './RemoveConfirm';
import { SettingsExportForm } from './SettingsExportForm';
import { SettingsImportForm } from './SettingsImportForm';
import { SheetFrame, type SheetProps } from './SheetFrame';
import { Alert, useOperation } from './useOperation';

function removeQuestion(w: WorkspaceEntry, active: boolean): string {
  return `${w.name} 작업공간을 지우면 요율 · 계좌 · 엔터 · 시즌 확정 기록이 함께 지워져요${active ? '. 다른 작업공간이 열려요' : ''}`;
}

function WorkspaceRow(props: {
  store: WorkspaceStore;
  entry: WorkspaceEntry;
  active: boolean;
  removable: boolean;
  onChosen: () => void;
}) {
  const { store, entry, active } = props;
  const [mode, setMode] = useState<'view' | 'rename' | 'remove'>('view');
  const [name, setName] = useState(entry.name);
  const { busy, message, run } = useOperation();
  const fieldId = `workspace-name-${entry.id}`;
  return (
    <li class={active ? 'workspace-row active' : 'workspace-row'}>
      {mode === 'rename' ? (
        <form
          class="workspace-rename"
          onSubmit={(e) => {
            e.preventDefault();
            void run(async () => {
              await store.rename(entry.id, name);
              setMode('view');
              return null;
            });
          }}
        >
          <label for={fieldId}>{entry.name} 새 이름</label>
          <input id={fieldId} value={name} autoFocus onInput={(e) => setName(e.currentTarget.value)} />
          <button type="submit" disabled={busy}>
            저장
          </button>
          <button type="button" onClick={() => setMode('view')}>
            취소
          </button>
        </form>
      ) : (
        <div class="workspace-line">
          <button
            type="button"
            class="workspace-pick"
            aria-current={active ? 'true' : undefined}
            disabled={busy}
            onClick={() =>
              void run(async () => {
                await store.switchTo(entry.id);
                props.onChosen();
                return null;
              })
            }
          >
            <span class="workspace-name">{entry.name}</span>
            {active && <span class="badge">지금 열린 작업공간</span>}
          </button>
          <button
            type="button"
            aria-label={`${entry.name} 이름 바꾸기`}
            onClick={() => {
              setName(entry.name);
              setMode('rename');
            }}
          >
            이름 바꾸기
          </button>
          {props.removable && (
            <button type="button" class="danger" aria-label={`${entry.name} 지우기`} onClick={() => setMode('remove')}>
              지우기
            </button>
          )}
        </div>
      )}
      {mode === 'remove' && (
        <RemoveConfirm
          id={`${fieldId}-question`}
          question={removeQuestion(entry, active)}
          busy={busy}
          onCancel={() => setMode('view')}
          onRemove={() =>
            void run(async () => {
              await store.remove(entry.id);
              return null;
            })
          }
        />
      )}
      <Alert text={message} />
    </li>
  );
}

function AddForm({ store, onAdded }: { store: WorkspaceStore; onAdded: () => void }) {
  const [name, setName] = useState('');
  const { busy, message, run } = useOperation();
  return (
    <form
      class="workspace-add"
      onSubmit={(e) => {
        e.preventDefault();
        void run(async () => {
          await store.add(name);
          setName('');
          onAdded();
          return null;
        });
      }}
    >
      <label for="workspace-new">새 작업공간</label>
      <input id="workspace-new" placeholder="예: A팀" value={name} onInput={(e) => setName(e.currentTarget.value)} />
      <button type="submit" disabled={busy}>
        만들고 열기
      </button>
      <Alert text={message} />
    </form>
  );
}

export function WorkspaceSheet(props: SheetProps) {
  const { workspaces, meta } = useWorkspaces();
  const { state } = useCloud();
  const [moving, setMoving] = useState<'export' | 'import' | null>(null);
  return (
    <SheetFrame {...props} id="workspace-sheet" title="작업공간">
      <p class="sheet-lead">엑셀(팀)마다 요율 · 계좌 · 엔터를 따로 둬요. 바꾸면 올린 후원 파일은 그대로 두고 설정만 바뀌어요.</p>
      {workspaces && meta && (
        <>
          <ul class="workspace-list" aria-label="작업공간 목록">
            {meta.list.map((entry) => (
              <WorkspaceRow
                key={entry.id}
                store={workspaces}
                entry={entry}
                active={entry.id === workspaces.active.id}
                removable={meta.list.length > 1}
                onChosen={props.onClose}
              />
            ))}
          </ul>
          <AddForm store={workspaces} onAdded={props.onClose} />
          <section class="workspace-move" aria-labelledby="workspace-move-title">
            <h3 id="workspace-move-title">다른 기기로 옮기기</h3>
            {moving === 'export' ? (
              <SettingsExportForm store={workspaces} count={meta.list.length} onDone={() => setMoving(null)} />
            ) : moving === 'import' ? (
              <SettingsImportForm store={workspaces} count={meta.list.length} onDone={() => setMoving(null)} />
            ) : (
              <div class="prompt-actions">
                <button type="button" onClick={() => setMoving('export')}>
                  파일로 내보내기
                </button>
                <button type="button" onClick={() => setMoving('import')}>
                  파일에서 가져오기
                </button>
              </div>
            )}
          </section>
        </>
      )}
      {state.phase !== 'ready' && (
        <p class="sheet-note">로그인하지 않은 동안에는 설정이 저장되지 않아요. 창을 닫으면 이번에 넣은 설정이 사라져요.</p>
      )}
    </SheetFrame>
  );
}
