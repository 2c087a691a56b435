// How an account or vault failure is told: the form's own sentence, the offline
// sentence when the failure looks like a lost connection, then the original text.
const OFFLINE_MESSAGE = /failed to fetch|load failed|networkerror|network request failed|fetch failed|err_internet|aborterror|aborted|timed? ?out/i;
const OFFLINE_SENTENCE = '인터넷에 연결되지 않았어요. 연결을 확인하고 다시 해 주세요.';

export function isOfflineError(message: string): boolean {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return true;
  return OFFLINE_MESSAGE.test(message);
}

export function failText(prefix: string, message: string): string {
  return `${prefix}${isOfflineError(message) ? ` ${OFFLINE_SENTENCE}` : ''} 원래 오류: ${message}`;
}
