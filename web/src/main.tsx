// Start-up: read the address, load the core, then draw the shell inside the error boundary.
import { render } from 'preact';
import './styles.css';
import { loadCore } from './core/core';
import { errorText } from './core/format';
import { installDropGuard } from './app/dropGuard';
import { ErrorBoundary } from './app/ErrorScreen';
import { startIncomingFilesReceiver } from './app/incomingFiles';
import { Shell } from './app/Shell';
import { askLogout, keepSignInReturn, shareLinkOf, startRedirect, withoutLogout, withoutSignInReturn } from './app/startup';
import { VERIFIER_KEY } from './cloud/pkce';
import { ShareViewer } from './share/ShareViewer';
import { detectKind, getPlatform } from './platform/platform';

const root = document.getElementById('root')!;

function pendingSignIn(): boolean {
  try {
    return !!sessionStorage.getItem(VERIFIER_KEY);
  } catch {
    return false;
  }
}

async function start(): Promise<void> {
  const link = shareLinkOf(location.search, location.hash);
  if (link) {
    // An agency's link is the whole page: nothing of the application starts.
    try {
      await loadCore();
    } catch (e) {
      root.textContent = `정산서를 여는 모듈을 불러오지 못했어요. 새로 고침해 주세요. 원래 오류: ${errorText(e)}`;
      return;
    }
    render(<ShareViewer id={link.id} linkKey={link.key} />, root);
    return;
  }
  const start = startRedirect(location.pathname, location.search, location.hash);
  if (start) history.replaceState(history.state, '', start);
  // "?logout" leaves the address at once; the shell signs out once the session is known.
  const signedOut = withoutLogout(location.pathname, location.search, location.hash);
  if (signedOut) {
    history.replaceState(history.state, '', signedOut);
    askLogout();
  }
  // A provider sign-in's one-time code leaves the address at once, and only one this window started is taken.
  const signInReturn = withoutSignInReturn(location.pathname, location.search, location.hash, pendingSignIn());
  if (signInReturn) {
    history.replaceState(history.state, '', signInReturn.address);
    keepSignInReturn(signInReturn.back);
  }

  installDropGuard();
  startIncomingFilesReceiver();
  // The desktop bridge also carries the host's file drops, so it is loaded right away there.
  if (detectKind() === 'desktop') void getPlatform();

  try {
    // Measured: the page's own instance serves the small synchronous formatting calls.
    performance.mark('tb:main-core-start');
    await loadCore();
    performance.measure('tb:main-core', 'tb:main-core-start');
  } catch (e) {
    root.textContent = `계산 모듈을 불러오지 못했어요. 새로 고침해 보고, 같은 문제가 이어지면 이 오류를 알려 주세요. 원래 오류: ${errorText(e)}`;
    return;
  }
  render(
    <ErrorBoundary>
      <Shell />
    </ErrorBoundary>,
    root,
  );
}

void start();
