// While the system reports no network, a status bar says what still works.
import { useEffect, useState } from 'preact/hooks';

export const OFFLINE_TEXT = '인터넷이 끊겼어요. 파일 계산 · 엑셀 만들기는 그대로 되고, 계정 저장 · AI 는 연결되면 다시 해 주세요.';

export function OfflineNotice() {
  const [offline, setOffline] = useState(() => navigator.onLine === false);
  useEffect(() => {
    const update = () => setOffline(navigator.onLine === false);
    window.addEventListener('online', update);
    window.addEventListener('offline', update);
    return () => {
      window.removeEventListener('online', update);
      window.removeEventListener('offline', update);
    };
  }, []);
  if (!offline) return null;
  return (
    <div class="offline-notice" role="status">
      {OFFLINE_TEXT}
    </div>
  );
}
