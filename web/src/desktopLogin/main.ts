// The page a provider sign-in started from the desktop window ends on: it
// shows the one-time code to paste back into the desktop window.
import '../styles.css';
import { loginOutcome } from './loginCode';

const { code, error } = loginOutcome(location.search, location.hash);
// The code stays out of the address bar and the history.
history.replaceState(null, '', location.pathname);

const main = document.getElementById('main')!;

function element<K extends keyof HTMLElementTagNameMap>(tag: K, text?: string, cls?: string): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  if (text !== undefined) el.textContent = text;
  if (cls) el.className = cls;
  return el;
}

if (code) {
  main.append(
    element('h1', '설치본에 붙여 넣을 코드'),
    element('p', '아래 코드를 복사해 Tallybird 설치본의 「브라우저에 나온 코드」 칸에 붙여 넣어 주세요.'),
  );
  const shown = element('p', code, 'login-code');
  const copy = element('button', '코드 복사', 'primary');
  copy.type = 'button';
  const status = element('p');
  status.setAttribute('role', 'status');
  copy.addEventListener('click', async () => {
    try {
      if (!navigator.clipboard) throw new Error('no clipboard');
      await navigator.clipboard.writeText(code);
      copy.textContent = '복사했어요';
    } catch {
      const range = document.createRange();
      range.selectNodeContents(shown);
      getSelection()?.removeAllRanges();
      getSelection()?.addRange(range);
      copy.textContent = '코드를 선택했어요. ⌘C / Ctrl+C 로 복사해 주세요';
    }
  });
  main.append(shown, copy, status, element('p', '코드는 몇 분 안에 한 번만 쓸 수 있어요. 이 코드는 로그인을 시작한 설치본에서만 통해요.'));
  copy.focus();
} else {
  main.append(
    element('h1', '로그인 코드를 받지 못했어요'),
    element(
      'p',
      `${error ? `로그인이 끝나지 않았어요. 원래 오류: ${error}` : '이 주소에 코드가 없어요.'} 설치본에서 「브라우저 다시 열기」를 눌러 주세요.`,
      'alert',
    ),
  );
}
main.append(element('p', '이 창은 붙여 넣은 뒤 닫아도 돼요.'));
