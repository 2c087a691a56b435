// What the account sheet says about saving while the vault or team is open,
// and the one status a team's two savers show together.
import type { SaverStatus } from './autosaver';
import { isOfflineError } from './failText';

export interface SaveStatusText {
  text: string;
  /** The buttons offered under the text, by their labels. */
  actions: string[];
}

const localTime = (at: string) => new Date(at).toLocaleString('ko-KR');

export function saveStatusText(status: SaverStatus, inTeam: boolean, formatTime: (at: string) => string = localTime): SaveStatusText {
  switch (status.kind) {
    case 'saved':
      return { text: `고칠 때마다 계정에 잠가 저장해요. 마지막 저장 ${formatTime(status.at)}`, actions: [] };
    case 'saving':
      return { text: '저장하는 중이에요.', actions: [] };
    case 'error':
      return {
        text: isOfflineError(status.error)
          ? `계정에 저장하지 못했어요. 인터넷에 연결되지 않았어요. 바꾼 내용은 이 기기에 남아 있고, 연결되면 저절로 다시 저장해요. 원래 오류: ${status.error}`
          : `계정에 저장하지 못했어요. 바꾼 내용은 이 기기에 남아 있고, 잠시 뒤 저절로 다시 저장해요. 원래 오류: ${status.error}`,
        actions: ['다시 저장'],
      };
    case 'conflict':
      return {
        text: inTeam
          ? '팀의 다른 사람이나 다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?'
          : '다른 기기에서 먼저 고쳤어요. 어느 쪽으로 맞출까요?',
        actions: ['계정 것 불러오기', '이 기기 것으로 덮어쓰기'],
      };
    case 'idle':
      return { text: '', actions: [] };
  }
}

/** Conflict, then error, then saving wins (team before private); all saved gives the later time. */
export function combinedStatus(team: SaverStatus, privateStatus?: SaverStatus | null): SaverStatus {
  const all = privateStatus ? [team, privateStatus] : [team];
  for (const kind of ['conflict', 'error', 'saving'] as const) {
    const found = all.find((s) => s.kind === kind);
    if (found) return found;
  }
  if (all.every((s) => s.kind === 'saved')) {
    const times = all.map((s) => (s as { at: string }).at);
    return { kind: 'saved', at: times.reduce((a, b) => (Date.parse(b) > Date.parse(a) ? b : a)) };
  }
  return { kind: 'idle' };
}

/** The cloud phases a badge reads. */
export type VaultPhaseKind = 'checking' | 'off' | 'signed-out' | 'loading' | 'load-failed' | 'new' | 'locked' | 'ready';

export interface AccountBadge {
  text: string;
  tone: 'plain' | 'warn' | 'ok';
}

/** The short account state of the navigation and account page; null shows nothing. */
export function accountBadge(phase: VaultPhaseKind, status: SaverStatus | null, recoveryKeyWaiting: boolean): AccountBadge | null {
  if (recoveryKeyWaiting) return { text: '복구 키 보관', tone: 'warn' };
  switch (phase) {
    case 'off':
    case 'checking':
      return null;
    case 'signed-out':
      return { text: '로그인', tone: 'plain' };
    case 'loading':
      return { text: '불러오는 중', tone: 'plain' };
    case 'load-failed':
      return { text: '불러오지 못함', tone: 'warn' };
    case 'new':
      return { text: '보관함 만들기', tone: 'warn' };
    case 'locked':
      return { text: '보관함 열기', tone: 'warn' };
    case 'ready':
      if (status?.kind === 'saving') return { text: '저장 중', tone: 'plain' };
      if (status?.kind === 'error') return { text: '저장 못 함', tone: 'warn' };
      if (status?.kind === 'conflict') return { text: '다른 기기와 다름', tone: 'warn' };
      return { text: '계정에 저장됨', tone: 'ok' };
  }
}
