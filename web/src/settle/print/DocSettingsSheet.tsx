// "문서 설정": the company signature or seal for the payer's line and the
// watermark word, kept on this machine only.
import { useEffect, useRef, useState } from 'preact/hooks';
import { EditorSheet } from '../widgets/EditorSheet';
import { Segmented } from '../widgets/Segmented';
import type { DocSettings, DocSettingsStore, WatermarkId } from './docSettings';
import { processSignature } from './signature';

const NO_INK = '그린 선이 없어요. 칸 안에 서명해 주세요.';
const ONLY_PICTURES = 'PNG · JPG 그림만 올릴 수 있어요.';
const UNREADABLE = '그림을 열지 못했어요. 다른 파일을 골라 주세요.';
const SIGN_FIRST = '먼저 서명하거나 직인 그림을 올려 주세요.';
const PICTURE_TYPES = ['image/png', 'image/jpeg'];

const WATERMARKS: { value: WatermarkId; label: string }[] = [
  { value: 'none', label: '없음' },
  { value: 'confidential', label: '대외비' },
  { value: 'copy', label: '사본' },
  { value: 'review', label: '검토용' },
];

function useDocSettings(store: DocSettingsStore): DocSettings {
  const [s, setS] = useState(store.read());
  useEffect(() => store.subscribe(setS), [store]);
  return s;
}

function loadImage(file: File): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      resolve(img);
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error(UNREADABLE));
    };
    img.src = url;
  });
}

function SignaturePad({ onDone }: { onDone: (canvas: HTMLCanvasElement) => void }) {
  const pad = useRef<HTMLCanvasElement>(null);
  const last = useRef<{ x: number; y: number } | null>(null);
  useEffect(() => {
    const c = pad.current;
    if (!c) return;
    const ratio = window.devicePixelRatio || 1;
    c.width = Math.round(c.clientWidth * ratio);
    c.height = Math.round(c.clientHeight * ratio);
  }, []);
  const point = (e: PointerEvent) => {
    const c = pad.current!;
    const r = c.getBoundingClientRect();
    return { x: ((e.clientX - r.left) * c.width) / (r.width || 1), y: ((e.clientY - r.top) * c.height) / (r.height || 1) };
  };
  const finish = () => {
    if (!last.current) return;
    last.current = null;
    if (pad.current) onDone(pad.current);
  };
  return (
    <canvas
      ref={pad}
      class="signature-pad"
      role="img"
      aria-label="서명 칸. 손가락이나 마우스로 서명해요"
      onPointerDown={(e) => {
        pad.current?.setPointerCapture?.(e.pointerId);
        last.current = point(e);
      }}
      onPointerMove={(e) => {
        const from = last.current;
        const g = pad.current?.getContext('2d');
        if (!from || !g) return;
        const to = point(e);
        const ratio = window.devicePixelRatio || 1;
        g.strokeStyle = '#1a1f2b';
        g.lineWidth = 3 * ratio;
        g.lineCap = 'round';
        g.lineJoin = 'round';
        g.beginPath();
        g.moveTo(from.x, from.y);
        g.lineTo(to.x, to.y);
        g.stroke();
        last.current = to;
      }}
      onPointerUp={finish}
      onPointerCancel={finish}
    />
  );
}

export function DocSettingsSheet({ store, onClose }: { store: DocSettingsStore; onClose: () => void }) {
  const s = useDocSettings(store);
  const [status, setStatus] = useState<string | null>(null);
  const [padKey, setPadKey] = useState(0);

  const keep = (image: string | null) => {
    if (!image) return setStatus(NO_INK);
    setStatus(store.update({ signature: image, useSignature: true }));
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    if (!PICTURE_TYPES.includes(file.type)) return setStatus(ONLY_PICTURES);
    try {
      const img = await loadImage(file);
      keep(processSignature(img, img.naturalWidth, img.naturalHeight));
    } catch {
      setStatus(UNREADABLE);
    }
  };

  return (
    <EditorSheet title="문서 설정" onClose={onClose}>
      <section class="sheet-part">
        <h3>회사 서명 · 직인</h3>
        <p class="hint">아래 칸에 서명하거나 직인 그림을 올려요. 이 기기에만 저장하고 계정에는 올리지 않아요.</p>
        <SignaturePad key={padKey} onDone={(c) => keep(processSignature(c, c.width, c.height))} />
        {s.signature && (
          <p>
            지금 서명 <img class="signature-now" src={s.signature} alt="저장한 회사 서명" />
          </p>
        )}
        <label class="button">
          직인 그림 올리기
          <input
            type="file"
            class="visually-hidden"
            accept="image/png,image/jpeg"
            onChange={(e) => {
              const input = e.currentTarget as HTMLInputElement;
              void upload(input.files?.[0]).finally(() => (input.value = ''));
            }}
          />
        </label>{' '}
        <button
          type="button"
          disabled={!s.signature}
          onClick={() => {
            setPadKey((k) => k + 1);
            setStatus(store.update({ signature: null, useSignature: false }));
          }}
        >
          지우기
        </button>
        <label class="switch">
          <input
            type="checkbox"
            role="switch"
            checked={s.useSignature}
            onChange={(e) => {
              const on = (e.currentTarget as HTMLInputElement).checked;
              if (on && !s.signature) {
                (e.currentTarget as HTMLInputElement).checked = false;
                return setStatus(SIGN_FIRST);
              }
              setStatus(store.update({ useSignature: on }));
            }}
          />
          정산서에 서명 넣기
        </label>
        <p class="hint">켜면 BJ 지급 명세서 · 엔터 정산서 · 최종 집계의 지급자 칸에 들어가요. 인쇄와 엑셀 둘 다요.</p>
      </section>
      <section class="sheet-part">
        <h3>워터마크</h3>
        <Segmented legend="워터마크" hideLegend options={WATERMARKS} value={s.watermark} onChange={(w) => setStatus(store.update({ watermark: w }))} />
        <p class="hint">인쇄하면 쪽마다 옅게 비스듬히 찍혀요. 엑셀은 머리글에 들어가요.</p>
      </section>
      {status && (
        <p class="alert" role="status">
          {status}
        </p>
      )}
    </EditorSheet>
  );
}
