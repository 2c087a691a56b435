// The column roles editor: a role per header, saved column setups, apply or
// go back to automatic detection.
import { useMemo, useState } from 'preact/hooks';
import { callValue } from '../../core/core';
import { errorText } from '../../core/format';
import type { Computed, Mapping, RoleName, SettleContext } from '../sessionTypes';
import { offeredPresets, savePreset, type Preset } from './presets';

let roleLabels: { role: RoleName; label: string }[] | null = null;
const labels = () => (roleLabels ??= callValue<{ role: RoleName; label: string }[]>('import.roleLabels'));

function working(computed: Computed): Mapping {
  const out: Mapping = {};
  for (const h of computed.headers) out[h] = computed.mapping[h] ?? 'passthrough';
  return out;
}

export function MappingEditor({ ctx, computed, close }: { ctx: SettleContext; computed: Computed; close: () => void }) {
  const [mapping, setMapping] = useState<Mapping>(() => working(computed));
  const [presets, setPresets] = useState<Preset[]>(offeredPresets);
  const [name, setName] = useState('');
  const [status, setStatus] = useState<string | null>(null);
  const roles = useMemo(labels, []);

  const setRole = (header: string, role: RoleName) =>
    setMapping((m) => callValue<Mapping>('import.setRole', { mapping: m, header, role }));

  const applyPreset = (id: string) => {
    const preset = presets.find((p) => p.id === id);
    if (!preset) return;
    const next: Mapping = {};
    for (const h of computed.headers) next[h] = preset.mapping[h] ?? 'passthrough';
    setMapping(next);
  };

  const save = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    try {
      const kept = savePreset(trimmed, mapping);
      setPresets(offeredPresets());
      setStatus(
        kept
          ? `「${trimmed}」 열 설정을 저장했어요. 다음에 위 목록에서 고르면 돼요`
          : `「${trimmed}」 열 설정을 이번 화면 목록에 넣었어요. 로그인하면 다음에도 남아요`,
      );
    } catch (e) {
      setStatus(`저장하지 못했어요. 원래 오류: ${errorText(e)}`);
    }
  };

  return (
    <div class="card mapping-editor" role="region" aria-labelledby="mapping-title">
      <div class="card-head">
        <h3 id="mapping-title">열 인식 바꾸기</h3>
        <button type="button" class="link" onClick={close}>
          닫기
        </button>
      </div>
      <p class="hint">
        각 열의 뜻을 골라 주세요. 꼭 필요한 건 <b>참여BJ</b> · <b>후원자</b> · <b>후원하트</b> 3가지예요.
      </p>
      <label class="preset-pick">
        <span>저장한 열 설정</span>
        <select value="" onChange={(e) => applyPreset((e.currentTarget as HTMLSelectElement).value)}>
          <option value="">불러오기…</option>
          {presets.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
      </label>
      <ul class="mapping-rows">
        {computed.headers.map((h, i) => (
          <li key={`${h}-${i}`}>
            <span class="header-name" title={h}>
              {h || '(빈 헤더)'}
            </span>
            <select
              aria-label={`${h || '빈 헤더'} 열의 뜻`}
              value={mapping[h]}
              onChange={(e) => setRole(h, (e.currentTarget as HTMLSelectElement).value as RoleName)}
            >
              {roles.map((r) => (
                <option key={r.role} value={r.role}>
                  {r.label}
                </option>
              ))}
            </select>
          </li>
        ))}
      </ul>
      <div class="preset-save">
        <input
          type="text"
          aria-label="열 설정 이름"
          placeholder="이 열 설정을 이름 붙여 저장…"
          value={name}
          onInput={(e) => {
            setName((e.currentTarget as HTMLInputElement).value);
            setStatus(null);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.isComposing) save();
          }}
        />
        <button type="button" disabled={!name.trim()} onClick={save}>
          저장
        </button>
      </div>
      {status && <p role="status">{status}</p>}
      <div class="actions">
        <button
          type="button"
          class="primary"
          onClick={async () => {
            await ctx.choose({ mapping });
            close();
          }}
        >
          적용
        </button>
        <button
          type="button"
          onClick={async () => {
            await ctx.choose({ mapping: null });
            close();
          }}
        >
          기본 자동 인식
        </button>
      </div>
    </div>
  );
}
