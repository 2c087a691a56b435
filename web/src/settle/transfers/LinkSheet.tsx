// "엔터 확인 링크": make a link to the agency's confirmation page, sealed with
// an agency code sent separately; see, refresh, copy and revoke its links.
import { useEffect, useRef, useState } from 'preact/hooks';
import { useVault } from '../../cloud/cloudContext';
import { generatedAgencyCode, shareFormat, typedAgencyCode } from '../../cloud/shareCrypto';
import { CREATE_LOCKED, shareUrl, useShareLinks, type CreatedLink, type ShareStatus } from '../../cloud/shareLinks';
import { errorText } from '../../core/format';
import type { SettleContext, SettleSnapshot, ShareLinkRecord } from '../sessionTypes';
import { EditorSheet } from '../widgets/EditorSheet';
import { guideText, linkLines } from './linkLines';
import { refreshStaleLinks } from './refreshLinks';

interface Props {
  ctx: SettleContext;
  snap: SettleSnapshot;
  agency: string;
  origin: string;
  onClose: () => void;
}

async function copy(text: string, ok: string, failed: (e: string) => string): Promise<string> {
  try {
    await navigator.clipboard.writeText(text);
    return ok;
  } catch (e) {
    return failed(errorText(e));
  }
}

const copyLink = (url: string) => copy(url, '링크를 복사했어요', (e) => `복사하지 못했어요. 링크를 길게 눌러 직접 복사해 주세요 (${e})`);
const copyGuide = (text: string) => copy(text, '안내 문구를 복사했어요. 엔터코드는 다른 경로로 따로 보내 주세요', (e) => `복사하지 못했어요 (${e})`);

export function LinkSheet({ ctx, snap, agency, origin, onClose }: Props) {
  const links = useShareLinks();
  const { vaultState } = useVault();
  const open = vaultState.phase.kind === 'ready' && links !== null;
  const format = shareFormat();
  const [code, setCode] = useState(() => generatedAgencyCode());
  const [days, setDays] = useState(format.defaultDays);
  const [busy, setBusy] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [made, setMade] = useState<{ link: CreatedLink; code: string } | null>(null);
  const [statuses, setStatuses] = useState<Map<string, ShareStatus>>(new Map());
  const [digest, setDigest] = useState<string | null>(null);
  // The refresh and revoke buttons go away with their work: the outcome line takes their focus.
  const outcome = useRef<HTMLParagraphElement>(null);
  const [focusOutcome, setFocusOutcome] = useState(0);
  useEffect(() => {
    if (focusOutcome) outcome.current?.focus();
  }, [focusOutcome]);
  const records = (Array.isArray(snap.state.shareLinks) ? (snap.state.shareLinks as ShareLinkRecord[]) : []).filter((r) => r.agency === agency);
  const now = Date.now();
  const lines = linkLines(records, statuses, digest, now);
  const ids = records.map((r) => r.id).join(',');

  useEffect(() => {
    let current = true;
    void ctx.shareLinkPage(agency).then((p) => current && setDigest(typeof p === 'string' ? null : p.digest));
    return () => {
      current = false;
    };
  }, [ctx, agency, snap.view]);

  useEffect(() => {
    if (!open || !links || !ids) return;
    let current = true;
    void links.shareStatuses(ids.split(',')).then((s) => {
      if (!current) return;
      if ('error' in s) setMessage(s.error);
      else setStatuses(new Map(s.map((x) => [x.id, x])));
    });
    return () => {
      current = false;
    };
  }, [open, links, ids]);

  const create = async () => {
    if (!links) return;
    setBusy('create');
    setMessage(null);
    try {
      const page = await ctx.shareLinkPage(agency);
      if (typeof page === 'string') return setMessage(`정산서를 만들 준비를 하지 못했어요. 인터넷 연결을 확인하고 다시 눌러 주세요. 원래 오류: ${page}`);
      const typed = code;
      const link = await links.createShareLink(page.page, typed, days, origin);
      if ('error' in link) return setMessage(link.error);
      const at = new Date().toISOString();
      const record: ShareLinkRecord = { id: link.id, agency, linkKey: link.linkKey, contentKey: link.contentKey, digest: page.digest, createdAt: at, updatedAt: at, expiresAt: link.expiresAt };
      const refused = await ctx.setShareLinks((all) => [...all, record]);
      if (refused) return setMessage(refused);
      setMade({ link, code: typedAgencyCode(typed).code });
      setCode(generatedAgencyCode());
    } finally {
      setBusy(null);
    }
  };

  const refresh = async () => {
    if (!links) return;
    setBusy('refresh');
    setMessage(null);
    try {
      const { error, saved } = await refreshStaleLinks(ctx, links, records, [agency], Date.now());
      setMessage(error ?? '최신 내용으로 바꿨어요. 예전 확인은 지워졌어요');
      setFocusOutcome((n) => n + 1);
      // The acknowledgement the server cleared shows at once.
      if (saved.size) setStatuses(new Map([...statuses].map(([id, s]) => [id, saved.has(id) ? { ...s, ackedAt: null } : s])));
    } finally {
      setBusy(null);
    }
  };

  const revoke = async (r: ShareLinkRecord, expired: boolean) => {
    if (!links) return;
    setBusy(`revoke:${r.id}`);
    setMessage(null);
    try {
      // An expired link is only taken off the list once the server let it go too.
      const refused = await links.removeShareLink(r.id);
      if (refused && !expired) return setMessage(refused);
      const failed = await ctx.setShareLinks((all) => all.filter((x) => x.id !== r.id));
      setMessage(failed ?? (expired ? '목록에서 지웠어요' : '링크를 끊었어요. 이제 그 링크로는 열 수 없어요'));
      setFocusOutcome((n) => n + 1);
    } finally {
      setBusy(null);
    }
  };

  const newest = made?.link.expiresAt ?? records.map((r) => r.expiresAt).sort().at(-1) ?? null;
  const codeOk = typedAgencyCode(code).longEnough;

  return (
    <EditorSheet title="엔터 확인 링크" onClose={onClose}>
      <p class="muted">{agency}</p>
      <p class="hint">링크와 엔터코드를 따로 보내 주세요. 엔터는 휴대폰에서 링크를 열고 엔터코드를 넣으면 이 정산서를 봐요. 서버에는 잠근 정산서만 올라가요.</p>
      {!open && <p class="hint warn">{CREATE_LOCKED} (위 줄 오른쪽).</p>}
      <form
        class="link-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (open && !busy && codeOk) void create();
        }}
      >
        <label>
          엔터코드 ({format.minCodeChars}자 이상, 엔터에 따로 알려 줘요)
          <input
            type="text"
            value={code}
            disabled={!open}
            autoComplete="off"
            spellcheck={false}
            onInput={(e) => setCode((e.currentTarget as HTMLInputElement).value)}
          />
        </label>
        <button type="button" disabled={!open} onClick={() => setCode(generatedAgencyCode())}>
          새 엔터코드
        </button>
        <fieldset disabled={!open}>
          <legend>열 수 있는 기간</legend>
          {format.days.map((d) => (
            <label key={d} class="choice">
              <input type="radio" name="link-days" checked={days === d} onChange={() => setDays(d)} /> {d}일
            </label>
          ))}
        </fieldset>
        <button type="submit" class="primary" disabled={!open || busy !== null || !codeOk}>
          {busy === 'create' ? '만드는 중' : `${days}일 동안 열리는 링크 만들기`}
        </button>
      </form>
      {made && (
        <div class="link-made" role="group" aria-label="만든 링크">
          <label>
            링크
            <input type="text" readOnly value={made.link.url} onFocus={(e) => (e.currentTarget as HTMLInputElement).select()} />
          </label>
          <p>
            엔터에 따로 보낼 엔터코드: <strong class="agency-code">{made.code}</strong> <span class="hint">이 창을 닫으면 다시 볼 수 없어요</span>
          </p>
          <div class="transfer-actions">
            <button type="button" onClick={() => void copyLink(made.link.url).then(setMessage)}>
              링크 복사
            </button>
            <button type="button" onClick={() => void copyGuide(guideText(agency, made.link.url, newest ?? made.link.expiresAt)).then(setMessage)}>
              안내 문구 복사
            </button>
          </div>
        </div>
      )}
      {message && (
        <p class="save-status" role="status" tabIndex={-1} ref={outcome}>
          {message}
        </p>
      )}
      {lines.length > 0 && (
        <ul class="link-list" aria-label={`${agency} 링크`}>
          {lines.map((l) => {
            const url = shareUrl(origin, l.record.id, l.record.linkKey);
            return (
              <li key={l.record.id} class="link-line">
                <div>
                  <strong>{l.title}</strong>{' '}
                  {l.badges.map((b) => (
                    <span key={b} class="badge warn">
                      {b}
                    </span>
                  ))}
                </div>
                <p class="hint">{l.subLine}</p>
                {l.status && <p class="hint link-status">{l.status}</p>}
                <div class="transfer-actions">
                  {l.stale && (
                    <button type="button" disabled={!open || busy !== null} onClick={() => void refresh()}>
                      {busy === 'refresh' ? '바꾸는 중' : '최신으로 바꾸기'}
                    </button>
                  )}
                  {!l.expired && (
                    <button type="button" onClick={() => void copyGuide(guideText(agency, url, l.record.expiresAt)).then(setMessage)}>
                      안내 문구
                    </button>
                  )}
                  {!l.expired && (
                    <button type="button" onClick={() => void copyLink(url).then(setMessage)}>
                      복사
                    </button>
                  )}
                  <button type="button" class="danger" disabled={!open || busy !== null} onClick={() => void revoke(l.record, l.expired)}>
                    {l.expired ? '지우기' : '끊기'}
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </EditorSheet>
  );
}
