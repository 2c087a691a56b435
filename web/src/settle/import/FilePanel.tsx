// The file step: drop or pick donation files, watch the automatic analysis,
// read what was imported and confirm the column roles.
import { useState } from 'preact/hooks';
import { format } from '../../core/format';
import { DropZone } from '../DropZone';
import type { EditorProps, SettleSnapshot } from '../sessionTypes';
import { Analysis, analysisKey } from './Analysis';
import { CarryOverCard } from './CarryOverCard';
import { DetectionCard } from './DetectionCard';
import { ImportedFilesCard } from './ImportedFilesCard';
import { MappingEditor } from './MappingEditor';
import { platformLabel } from './platformLabel';

function AutoPlatformNote({ snap }: { snap: SettleSnapshot }) {
  const auto = snap.autoPlatform;
  if (!auto) return null;
  const to = platformLabel(auto.to);
  const before = auto.from ? ` (전에는 ${platformLabel(auto.from)})` : '';
  return (
    <p class="note" role="status">
      {`스트림 도네이트 파일이 ${to} 후원이라 플랫폼을 ${to}${format.particle(to, '으로/로')} 바꿨어요${before}. 플랫폼마다 설정은 따로 기억해요`}
    </p>
  );
}

function Toggle({ label, checked, onChange }: { label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <label class="check">
      <input type="checkbox" checked={checked} onChange={(e) => onChange((e.currentTarget as HTMLInputElement).checked)} />
      {label}
    </label>
  );
}

function EmptyDrop({ ctx, snap }: EditorProps) {
  const busy = snap.importing;
  return (
    <DropZone label="후원 파일 놓는 곳" busy={busy} onPick={() => void ctx.openFile()} onFiles={(obtain) => void ctx.acceptFiles(obtain)}>
      {busy ? (
        <div class="drop-busy">
          <p>자동 분석 중 · 파일 읽는 중</p>
          {snap.importProgress && snap.importProgress.n > 0 ? (
            <progress aria-label="파일 읽는 중" value={snap.importProgress.k} max={snap.importProgress.n} />
          ) : (
            <progress aria-label="파일 읽는 중" />
          )}
        </div>
      ) : (
        <p>여기로 끌어다 놓거나 골라 주세요</p>
      )}
      {snap.importError && (
        <p class="alert" role="alert">
          {snap.importError}
        </p>
      )}
      <button type="button" class="primary" disabled={busy} data-testid="pick-files">
        {busy ? '불러오는 중…' : '파일 선택'}
      </button>
    </DropZone>
  );
}

export function FilePanel(props: EditorProps) {
  const { ctx, snap } = props;
  const [editing, setEditing] = useState(false);
  if (!snap.file) return <EmptyDrop {...props} />;

  const computed = snap.computed;
  const problem = computed !== null && snap.view?.fileProblem != null;
  const lines = computed ? (computed.readCount ?? computed.rowCount) + (computed.skipped ?? 0) : 0;
  const cards = (
    <>
      <AutoPlatformNote snap={snap} />
      <ImportedFilesCard snap={snap} />
      <CarryOverCard ctx={ctx} snap={snap} />
      {computed &&
        (editing ? (
          <MappingEditor ctx={ctx} computed={computed} close={() => setEditing(false)} />
        ) : (
          <DetectionCard snap={snap} computed={computed} problem={problem} openEditor={() => setEditing(true)} />
        ))}
    </>
  );
  return (
    <div class="file-panel">
      <div class="file-chip">
        <span class="file-name">{snap.file.name}</span>
        {computed && <span class="file-meta">{problem ? `· ${format.count(lines)}줄` : `· 후원 ${format.count(computed.rowCount)}건`}</span>}
        <button type="button" class="link" disabled={snap.importing} onClick={() => void ctx.openFile()}>
          {snap.importing ? '불러오는 중…' : '다른 파일'}
        </button>
      </div>
      {computed && !snap.computeError ? (
        <Analysis key={analysisKey(snap.imported ?? computed)} snap={snap} computed={computed} problem={problem}>
          {cards}
        </Analysis>
      ) : (
        cards
      )}
      {!problem && (
        <div class="toggles">
          <Toggle
            label="대표 계정 포함"
            checked={snap.choices.includeRepresentative ?? true}
            onChange={(v) => void ctx.choose({ includeRepresentative: v })}
          />
          <Toggle
            label="주인 없는 후원 포함"
            checked={snap.choices.includeUnassigned ?? false}
            onChange={(v) => void ctx.choose({ includeUnassigned: v })}
          />
        </div>
      )}
    </div>
  );
}
