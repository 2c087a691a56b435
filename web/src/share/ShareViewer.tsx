// The agency's view of a share link, the whole page when the address is
// one: the sealed page is fetched, opened with the agency code in this
// browser, shown in a frame with every sandbox restriction, and acknowledged.
import { useEffect, useRef, useState } from 'preact/hooks';
import { localDate } from '../app/localDate';
import { callBackend } from '../cloud/authClient';
import { backendBase } from '../cloud/backendSettings';
import { failText } from '../cloud/failText';
import { codeKeyBytes, fromBase64url, openPage, shareFormat, shareProof } from '../cloud/shareCrypto';
import { call } from '../core/core';
import { errorText } from '../core/format';
import './shareViewer.css';

export interface ShareRow {
  kdf: unknown;
  ciphertext: string;
  expires_at: string;
  acked_at: string | null;
  updated_at: string;
}

type View =
  | { kind: 'loading' }
  | { kind: 'missing' }
  | { kind: 'failed'; text: string }
  | { kind: 'locked'; row: ShareRow }
  | { kind: 'open'; row: ShareRow; page: string; proof: string; ackedAt: string | null };

const MISSING = '링크가 없거나 기간이 지났어요. 링크를 보낸 곳에 새 링크를 받아 주세요.';
const ACK_REFUSED = '알리지 못했어요. 그사이 정산서가 새로 바뀌었거나 링크가 끊겼을 수 있어요. 다시 열어 주세요';

function rpc<T>(name: string, body: unknown): Promise<T> {
  return callBackend<T>((...a) => fetch(...a), `${backendBase()}/api/rpc/${name}`, body, null);
}

function tooMany(e: unknown): string {
  const text = errorText(e);
  return /too many|429/i.test(text) ? `너무 자주 열었어요. 한 시간쯤 뒤에 다시 열어 주세요 (${text})` : text;
}

export function ShareViewer({ id, linkKey }: { id: string; linkKey: string }) {
  const [view, setView] = useState<View>({ kind: 'loading' });
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);

  const load = async () => {
    setView({ kind: 'loading' });
    setError(null);
    try {
      const rows = await rpc<ShareRow[]>('get_share', { p_id: id });
      setView(rows.length ? { kind: 'locked', row: rows[0] } : { kind: 'missing' });
    } catch (e) {
      setView({ kind: 'failed', text: failText('불러오지 못했어요.', tooMany(e)) });
    }
  };

  useEffect(() => void load(), [id]);
  useEffect(() => {
    if (view.kind === 'locked') field.current?.focus();
  }, [view.kind]);

  const unlock = async (row: ShareRow) => {
    setBusy(true);
    setError(null);
    try {
      const kdf = call<{ iter: number }>('cloud.shareKdf', { kdf: row.kdf });
      if (!kdf.ok) return setError(kdf.error);
      const salt = fromBase64url(linkKey);
      if (!salt || salt.length !== shareFormat().linkKeyBytes) return setError(shareFormat().badLinkKey);
      const key = await codeKeyBytes(code, salt, kdf.value.iter);
      const page = await openPage(key, row.ciphertext);
      if (page === null) return setError(shareFormat().wrongCode);
      const proof = await shareProof(key);
      setCode('');
      setView({ kind: 'open', row, page, proof, ackedAt: row.acked_at });
      // The opening mark is a courtesy to the sender; the page shows without it.
      rpc('mark_share_opened', { p_id: id, p_proof: proof }).catch((e) => console.warn('[Tallybird] 열람 표시 실패', errorText(e)));
    } catch (e) {
      setError(failText('열지 못했어요.', errorText(e)));
    } finally {
      setBusy(false);
    }
  };

  const acknowledge = async (open: Extract<View, { kind: 'open' }>) => {
    setBusy(true);
    setError(null);
    try {
      const at = await rpc<string | null>('ack_share', { p_id: id, p_proof: open.proof, p_seen: open.row.updated_at });
      if (typeof at === 'string') setView({ ...open, ackedAt: at });
      else setError(ACK_REFUSED);
    } catch (e) {
      setError(failText('알리지 못했어요.', errorText(e)));
    } finally {
      setBusy(false);
    }
  };

  if (view.kind === 'open') {
    return (
      <div class="share-viewer open">
        <header class="share-bar">
          <strong>Tallybird</strong>
          <span class="muted">{localDate(view.row.expires_at)}까지 열려요</span>
          {view.ackedAt ? (
            <span class="acked" role="status">
              {localDate(view.ackedAt)} 확인했어요
            </span>
          ) : (
            <button type="button" class="primary" disabled={busy} onClick={() => void acknowledge(view)}>
              {busy ? '알리는 중…' : '확인했어요'}
            </button>
          )}
        </header>
        {error && (
          <p class="share-error" role="alert">
            {error}{' '}
            <button type="button" onClick={() => location.reload()}>
              다시 열기
            </button>
          </p>
        )}
        <main id="main" class="share-frame-wrap">
          <iframe class="share-frame" title="정산서" sandbox="" srcdoc={view.page} referrerpolicy="no-referrer" />
        </main>
      </div>
    );
  }

  return (
    <main id="main" class="share-viewer">
      <h1>정산서 확인</h1>
      {view.kind === 'loading' && <p role="status">불러오는 중이에요.</p>}
      {view.kind === 'missing' && <p role="alert">{MISSING}</p>}
      {view.kind === 'failed' && (
        <p role="alert">
          {view.text}{' '}
          <button type="button" onClick={() => void load()}>
            다시 시도
          </button>
        </p>
      )}
      {view.kind === 'locked' && (
        <form
          class="share-lock"
          onSubmit={(e) => {
            e.preventDefault();
            if (code.trim() && !busy) void unlock(view.row);
          }}
        >
          <label for="agency-code">엔터코드</label>
          <input
            id="agency-code"
            ref={field}
            type="text"
            autoComplete="off"
            autoCapitalize="characters"
            spellcheck={false}
            value={code}
            aria-describedby={error ? 'share-error' : undefined}
            onInput={(e) => {
              setCode((e.currentTarget as HTMLInputElement).value);
              setError(null);
            }}
          />
          <button type="submit" class="primary" disabled={!code.trim() || busy}>
            {busy ? '여는 중' : '정산서 보기'}
          </button>
          {error && (
            <p id="share-error" class="share-error" role="alert">
              {error}
            </p>
          )}
        </form>
      )}
    </main>
  );
}
