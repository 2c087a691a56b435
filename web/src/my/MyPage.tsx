// My page ("/my"): the account line and every workspace ("크루") with its
// summary and records, in four tabs whose choice lives in the address's # part.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { Link } from '../app/Link';
import { focusAfterNavigation } from '../app/navigation';
import { useCloud, useVault } from '../cloud/cloudContext';
import { ROLE_LABELS } from '../cloud/teamController';
import { vaultBadge } from '../cloud/vaultController';
import { useWorkspaces } from '../cloud/workspaceContext';
import { accountNotice } from './accountNotice';
import { CrewCards } from './CrewCards';
import { CrewRecords } from './CrewRecords';
import { readCrews, type Crew } from './crews';
import { hashOfTab, MY_TABS, tabAfterKey, tabFromHash, type MyTabId } from './myTabs';

export interface MyPageProps {
  /** The active workspace's payout state as text. */
  payout: string;
  hasFile: boolean;
  today: string;
  onAccount: () => void;
  onWorkspaces: () => void;
  /** Opens the active workspace in the settlement app. */
  onSettle: () => void;
}

const NOT_YET: Record<'bj' | 'rank', string> = {
  bj: 'BJ 모니터링은 아직 준비 중이에요. 준비되면 크루마다 BJ의 방송과 시즌별 지급을 여기서 봐요.',
  rank: '방송 순위는 아직 준비 중이에요. 준비되면 크루 BJ들의 방송 순위를 여기서 봐요.',
};

function useTabInAddress(): [MyTabId, (tab: MyTabId) => void] {
  const [tab, setTabState] = useState<MyTabId>(() => tabFromHash(location.hash));
  useEffect(() => {
    const follow = () => setTabState(tabFromHash(location.hash));
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);
  const setTab = (next: MyTabId) => {
    history.replaceState(history.state, '', location.pathname + location.search + hashOfTab(next));
    setTabState(next);
  };
  return [tab, setTab];
}

export function MyPage(props: MyPageProps) {
  const { state } = useCloud();
  const { vaultState } = useVault();
  const { workspaces, meta } = useWorkspaces();
  const heading = useRef<HTMLHeadingElement>(null);
  const tabRefs = useRef<Partial<Record<MyTabId, HTMLButtonElement | null>>>({});
  const [tab, setTab] = useTabInAddress();
  const [picked, setPicked] = useState<string | null>(null);

  useEffect(() => {
    document.title = '마이페이지 · Tallybird';
    document.querySelector('meta[name="description"]')?.setAttribute('content', '내가 관리하는 크루 · BJ · 시즌과 회차 기록');
    focusAfterNavigation(heading.current);
  }, []);

  const read = useMemo(() => (meta ? readCrews(meta, props.payout, props.today) : null), [meta, props.payout, props.today]);
  const crews = read?.crews ?? [];
  const shown: Crew | undefined = crews.find((c) => c.id === picked) ?? crews.find((c) => c.active) ?? crews[0];

  const account = state.phase === 'ready' ? state.account : null;
  const badge = account ? vaultBadge(vaultState) : null;
  const notice = accountNotice(badge);
  const role = account && vaultState.team ? ROLE_LABELS[vaultState.team.role] : null;
  const resumable = props.hasFile || !!read?.holdsSettings;
  const activeName = workspaces?.active.name ?? '';

  const choose = (next: MyTabId, focus = false) => {
    setTab(next);
    if (focus) tabRefs.current[next]?.focus();
  };

  return (
    <div class="my-page">
      <header class="my-head">
        <h1 ref={heading} tabIndex={-1}>
          마이페이지
        </h1>
        {account ? (
          <p class="my-account">
            <span>{account.email}</span>
            {badge && badge.tone !== 'warn' && <span class={`badge tone-${badge.tone}`}>{badge.text}</span>}
            {role && <span class="badge">팀 · {role}</span>}
          </p>
        ) : (
          <p class="my-account">이 기기에 저장한 크루 · BJ 기록이에요.</p>
        )}
        <div class="my-actions">
          {account && (
            <button type="button" aria-haspopup="dialog" onClick={props.onAccount}>
              계정 관리
            </button>
          )}
          {resumable && (
            <button type="button" class="primary" aria-label={`이어서 하기 · ${activeName}`} onClick={props.onSettle}>
              이어서 하기
            </button>
          )}
        </div>
      </header>
      {notice && (
        <div class="my-notice" role="status">
          <p>{notice.text}</p>
          <button type="button" aria-haspopup="dialog" onClick={props.onAccount}>
            {notice.button}
          </button>
        </div>
      )}
      {state.phase === 'signed-out' && (
        <p class="my-sign-in">
          <Link href="/login">로그인</Link>하면 이 기록을 어느 기기에서나 불러오고 팀과 같이 봐요.
        </p>
      )}
      <div role="tablist" aria-label="마이페이지 보기" class="my-tabs">
        {MY_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            id={`my-tab-${t.id}`}
            aria-selected={tab === t.id}
            aria-controls="my-tab-panel"
            tabIndex={tab === t.id ? 0 : -1}
            ref={(el) => {
              tabRefs.current[t.id] = el;
            }}
            onClick={() => choose(t.id)}
            onKeyDown={(e) => {
              const next = tabAfterKey(tab, e.key);
              if (!next) return;
              e.preventDefault();
              choose(next, true);
            }}
          >
            {t.label}
            {t.id === 'crews' && <span class="badge">{crews.length}</span>}
          </button>
        ))}
      </div>
      <div id="my-tab-panel" role="tabpanel" aria-labelledby={`my-tab-${tab}`} class="my-panel">
        {tab === 'crews' && workspaces && (
          <CrewCards
            crews={crews}
            store={workspaces}
            onWorkspaces={props.onWorkspaces}
            onMonitor={(id) => {
              setPicked(id);
              choose('bj', true);
            }}
            onSettle={props.onSettle}
          />
        )}
        {tab !== 'crews' && shown && (
          <>
            {crews.length > 1 && (
              <p class="my-picker">
                <label for="my-crew-pick">볼 크루</label>
                <select id="my-crew-pick" value={shown.id} onChange={(e) => setPicked(e.currentTarget.value)}>
                  {crews.map((c) => (
                    <option key={c.id} value={c.id}>
                      {c.name}
                    </option>
                  ))}
                </select>
              </p>
            )}
            {shown.problem ? (
              <p class="alert">{shown.problem}</p>
            ) : tab === 'records' ? (
              <CrewRecords crew={shown} />
            ) : (
              <p class="my-not-yet">{NOT_YET[tab]}</p>
            )}
          </>
        )}
      </div>
    </div>
  );
}
