// The shell: picks the screen for the route, frames it, and owns the visit's
// settle context, the tabs, the side dock and the page-wide guards.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { onDraftPublished } from './assistantDraft';
import { AssistantPlaceholder, DockButton, SideDock } from './SideDock';
import { fileLabel } from './fileLabel';
import { incomingHandler, setIncomingFilesHandler } from './incomingFiles';
import { lazyScreen } from './lazyScreen';
import { whenIdle } from './onDemand';
import { navigate, useRoute } from './navigation';
import { OfflineNotice } from './OfflineNotice';
import { ReplaceFilesPrompt, SharePrompt } from './Prompts';
import { isToolsRoute, paths, type Route } from './routes';
import { isAssistantShortcut } from './shortcut';
import { preloadSheets, Sheets, type SheetId } from './Sheets';
import { isHomeAddress, takeJoinHash, takeLogoutAsk, takeSignInReturn, JOIN_STORAGE_KEY } from './startup';
import type { TabId } from './tabs';
import { TopBar } from './TopBar';
import { readBrowserFiles } from '../platform/pickedFiles';
import { createAuthClient } from '../cloud/authClient';
import { backendBase, webOrigin } from '../cloud/backendSettings';
import { createCloudController } from '../cloud/cloudController';
import { CloudContext, VaultContext } from '../cloud/cloudContext';
import { failText } from '../cloud/failText';
import { createShareLinks, ShareLinksContext } from '../cloud/shareLinks';
import { createVaultController, vaultBadge } from '../cloud/vaultController';
import { hostKeyStore, indexedDbKeyStore } from '../cloud/vaultKeyStore';
import { takeLoginReturn } from '../cloud/loginReturn';
import { visitMembers } from '../cloud/memberStore';
import { WorkspaceContext, useWorkspaces } from '../cloud/workspaceContext';
import { followOtherWindows } from '../cloud/otherWindows';
import { createWorkspaceStore, WORKSPACES_KEY } from '../cloud/workspaceStore';
import { AuthPage } from '../cloud/screens/AuthPage';
import { coreClient } from '../core/coreClient';
import { errorText, format } from '../core/format';
import { detectKind, getPlatform } from '../platform/platform';
import { createSettleContext, localToday, PAYOUT_KEY } from '../settle/settleContext';
import { DOC_SETTINGS_KEY } from '../settle/print/docSettings';
import { useSettle } from '../settle/useSettle';
import { MyPage, type MyPageProps } from '../my/MyPage';
import { HomePage } from '../site/HomePage';
import { Placeholder } from '../site/Placeholder';
import { AppFooter, SiteFooter } from '../site/SiteFooter';
import { SiteHeader } from '../site/SiteHeader';

const SettleScreen = lazyScreen(() => import('../settle/SettleScreen').then((m) => m.SettleScreen));

function SkipLink() {
  return (
    <a
      class="skip-link"
      href="#main"
      onClick={(e) => {
        e.preventDefault();
        document.getElementById('main')?.focus();
      }}
    >
      본문으로 건너뛰기
    </a>
  );
}

function SiteScreen({ route, onStartIntent, my }: { route: Route; onStartIntent: () => void; my: MyPageProps }) {
  if (route.kind === 'home') return <HomePage onStartIntent={onStartIntent} />;
  if (route.kind === 'page') return <Placeholder title="안내" text="이 안내 페이지는 아직 준비 중이에요." />;
  if (route.kind === 'auth') return <AuthPage mode={route.mode} />;
  if (route.kind === 'my') return <MyPage {...my} />;
  if (isToolsRoute(route)) {
    const missing = route.kind === 'tools' && route.missing !== undefined;
    return (
      <Placeholder
        title="무료 도구"
        text={missing ? '찾는 도구가 없어요. 무료 도구는 아직 준비 중이에요.' : '무료 도구는 아직 준비 중이에요.'}
      />
    );
  }
  return null;
}

export function Shell() {
  const route = useRoute();
  const [tab, setTab] = useState<TabId>('settle');
  const [dockOpen, setDockOpen] = useState(false);
  const [sheet, setSheet] = useState<SheetId | null>(() => (sessionStorage.getItem(JOIN_STORAGE_KEY) ? 'account' : null));
  const [incoming, setIncoming] = useState<File[] | null>(null);
  const ctx = useMemo(
    () =>
      createSettleContext({
        client: coreClient(),
        members: visitMembers(),
        platform: getPlatform,
        today: () => localToday(),
        placeWord: format.placeWord,
        onLoaded: () => {
          if (isHomeAddress(location.pathname)) navigate(paths.app());
        },
      }),
    [],
  );
  const workspaces = useMemo(
    () =>
      createWorkspaceStore({
        members: visitMembers(),
        payout: { text: () => JSON.stringify(ctx.snapshot.state), replace: (text) => ctx.replaceStateText(text) },
      }),
    [ctx],
  );
  const auth = useMemo(() => createAuthClient({ base: backendBase() }), []);
  const cloud = useMemo(
    () =>
      createCloudController({
        auth,
        desktop: detectKind() === 'desktop',
        webOrigin: webOrigin(),
        openExternal: async (url: string) => (await getPlatform()).openExternal(url),
        members: visitMembers(),
        localUnsaved: () => ctx.snapshot.storageError !== null,
        holdsWork: () => ctx.snapshot.file !== null,
      }),
    [ctx, auth],
  );
  // The vault reads the books only once the window holds the member's own.
  const started = useRef<Promise<void> | null>(null);
  const switching = useRef<Promise<void>>(Promise.resolve());
  const vault = useMemo(
    () =>
      createVaultController({
        cloud,
        request: (path, body) => auth.request(path, body),
        members: visitMembers(),
        keys: detectKind() === 'desktop' ? hostKeyStore() : indexedDbKeyStore(),
        webOrigin,
        books: {
          ...workspaces.bundled(),
          onEdit: (listener) => {
            const offSettings = ctx.onEdit(listener);
            const offWorkspaces = workspaces.onChange(listener);
            return () => {
              offSettings();
              offWorkspaces();
            };
          },
          settled: () => Promise.all([started.current, switching.current]).then(() => undefined),
        },
      }),
    [cloud, ctx, auth, workspaces],
  );
  const shareLinks = useMemo(
    () =>
      createShareLinks({
        request: (path, body) => auth.request(path, body),
        vaultOpen: () => vault.state.phase.kind === 'ready',
        signedIn: () => cloud.state.phase === 'ready',
      }),
    [auth, cloud, vault],
  );
  const settle = useSettle(ctx);
  const [startError, setStartError] = useState<string | null>(null);
  useEffect(() => {
    const start = ctx.start();
    started.current = start.catch(() => undefined);
    start.catch((e: unknown) => setStartError(errorText(e)));
  }, [ctx]);
  // Member switches and re-reads of the member's books run one after another, in the order they came.
  const afterSwitches = (step: () => Promise<void>) => {
    switching.current = switching.current.then(step).catch(() => undefined);
  };
  // The member follows the session: the settings of the window follow the member.
  useEffect(() => {
    const off = cloud.subscribe((state) => {
      if (state.phase === 'checking') return;
      const result = visitMembers().switchMember(state.phase === 'ready' ? (state.account?.id ?? null) : null, !state.fromOtherWindow);
      if (result !== 'none') afterSwitches(() => ctx.memberSwitched(result).then(() => workspaces.memberSwitched(result)));
      if (state.phase !== 'ready') return;
      const back = takeLoginReturn();
      if (back && back !== location.pathname + location.search + location.hash) navigate(back);
    });
    void cloud.start().then(async () => {
      const back = takeSignInReturn();
      if (back) {
        const refused = back.code ? await cloud.finishRedirect(back.code) : failText('로그인하지 못했어요.', back.error ?? '');
        if (refused) {
          cloud.notice = refused;
          setSheet('account');
        }
      }
      if (!takeLogoutAsk() || cloud.state.phase !== 'ready') return;
      // Unsaved work is not dropped by an address: the account sheet asks instead.
      if (!(await cloud.signOut()).done) setSheet('account');
    });
    return off;
  }, [cloud]);
  // Another window of this browser wrote the member's books: this one takes them instead of writing its own back.
  useEffect(
    () =>
      followOtherWindows(visitMembers(), {
        [PAYOUT_KEY]: () => afterSwitches(() => ctx.memberSwitched('load')),
        [WORKSPACES_KEY]: () => afterSwitches(() => workspaces.memberSwitched('load')),
        [DOC_SETTINGS_KEY]: () => ctx.docSettings.reread(),
      }),
    [ctx, workspaces],
  );
  const dockButton = useRef<HTMLButtonElement>(null);
  const focusDockButton = useRef(false);
  const inApp = route.kind === 'app';
  const cloudState = useCloudState(cloud);
  const vaultState = useVaultState(vault);
  // The meta's state redraws the shell when the active workspace changes.
  useWorkspaces(workspaces);
  const activeWorkspace = workspaces.active;

  const tabRef = useRef(tab);
  tabRef.current = tab;

  // An invitation in the hash, now or later, opens the account sheet.
  useEffect(() => {
    const onHash = () => {
      if (takeJoinHash()) setSheet('account');
    };
    onHash();
    window.addEventListener('hashchange', onHash);
    return () => window.removeEventListener('hashchange', onHash);
  }, []);

  // The sheets' code arrives while the page is idle, so opening them is instant.
  useEffect(() => whenIdle(preloadSheets), []);

  useEffect(
    () =>
      onDraftPublished(() => {
        if (tabRef.current !== 'ai') setDockOpen(true);
      }),
    [],
  );

  const openSettle = () => {
    setIncoming(null);
    setTab('settle');
    if (location.pathname !== paths.app()) navigate(paths.app());
  };
  const importReceived = (files: File[]) => void ctx.acceptFiles(() => readBrowserFiles(files));

  useEffect(() => {
    setIncomingFilesHandler(
      incomingHandler({ hasLoadedFile: () => ctx.snapshot.file !== null, openSettle, importFiles: importReceived, ask: setIncoming }),
    );
    return () => setIncomingFilesHandler(null);
  }, [ctx]);

  useEffect(() => {
    if (!inApp) return;
    const onKey = (e: KeyboardEvent) => {
      if (!isAssistantShortcut(e)) return;
      e.preventDefault();
      if (tabRef.current === 'ai') document.getElementById('assistant-heading')?.focus();
      else setDockOpen((open) => !open);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [inApp]);

  // Focus moves back in the same commit that brings the button back, so a key
  // pressed right after closing already lands on it.
  useLayoutEffect(() => {
    if (!dockOpen && focusDockButton.current) {
      focusDockButton.current = false;
      dockButton.current?.focus();
    }
  }, [dockOpen]);

  const closeDock = () => {
    focusDockButton.current = true;
    setDockOpen(false);
  };

  const goHome = () => {
    setTab('settle');
  };

  const label =
    settle.file &&
    fileLabel({
      fileName: settle.file.name,
      seasonName: settle.state.config.season,
      rounds: settle.imported?.rounds,
      rowCount: settle.computed?.rowCount,
    });

  return (
    <CloudContext.Provider value={cloud}>
      <VaultContext.Provider value={vault}>
        <ShareLinksContext.Provider value={shareLinks}>
        <WorkspaceContext.Provider value={workspaces}>
      <SkipLink />
      <OfflineNotice />
      {inApp ? (
        <div class="app">
          <TopBar
            tab={tab}
            onTab={setTab}
            onBrand={(e) => {
              e.preventDefault();
              goHome();
              navigate(paths.home());
            }}
            workspaceName={activeWorkspace.name}
            onWorkspace={() => setSheet('workspace')}
            onAccount={() => setSheet('account')}
            fileLabel={label || null}
            fileName={settle.file?.name ?? null}
            accountName={cloudState.account?.email ?? null}
            accountBadge={vaultBadge(vaultState)}
          />
          <main id="main" tabIndex={-1}>
            <div id="tab-panel" role="tabpanel" aria-labelledby={`tab-${tab}`}>
              {tab === 'settle' &&
                (startError ? (
                  <Placeholder title="정산" text={`정산 화면을 열지 못했어요. 새로 고쳐 주세요. 원래 오류: ${startError}`} />
                ) : (
                  <SettleScreen key={activeWorkspace.id} ctx={ctx} />
                ))}
              {tab === 'advanced' && <Placeholder title="고급 분석" text="고급 분석은 아직 준비 중이에요." />}
              {tab === 'ai' && <AssistantPlaceholder />}
            </div>
          </main>
          <AppFooter onHome={goHome} />
          {tab !== 'ai' && !dockOpen && (
            <DockButton buttonRef={dockButton} onOpen={() => setDockOpen(true)} onIntent={() => undefined} />
          )}
          {tab !== 'ai' && dockOpen && <SideDock onClose={closeDock} />}
        </div>
      ) : (
        <div class="site">
          <SiteHeader />
          <main id="main" tabIndex={-1}>
            <SiteScreen
              route={route}
              onStartIntent={() => void SettleScreen.preload()}
              my={{
                payout: JSON.stringify(settle.state),
                hasFile: settle.file !== null,
                today: localToday(),
                onAccount: () => setSheet('account'),
                onWorkspaces: () => setSheet('workspace'),
                onSettle: openSettle,
              }}
            />
          </main>
          <SiteFooter />
        </div>
      )}
      {incoming && settle.file && (
        <ReplaceFilesPrompt
          currentName={settle.file.name}
          names={incoming.map((f) => f.name)}
          onReplace={() => {
            const files = incoming;
            openSettle();
            importReceived(files);
          }}
          onCancel={() => setIncoming(null)}
        />
      )}
      <Sheets open={sheet} onClose={() => setSheet(null)} />
      <SharePrompt />
        </WorkspaceContext.Provider>
        </ShareLinksContext.Provider>
      </VaultContext.Provider>
    </CloudContext.Provider>
  );
}

function useCloudState(cloud: ReturnType<typeof createCloudController>) {
  const [state, setState] = useState(cloud.state);
  useEffect(() => cloud.subscribe(setState), [cloud]);
  return state;
}

function useVaultState(vault: ReturnType<typeof createVaultController>) {
  const [state, setState] = useState(vault.state);
  useEffect(() => vault.subscribe(setState), [vault]);
  return state;
}
