// The outside sign-in providers: their names and button labels, and which of
// them a page offers (those the server offers and, for Kakao and Naver, the
// build's list of extra providers allows).
export type ProviderId = 'google' | 'kakao' | 'naver';

export const PROVIDERS: Record<ProviderId, { name: string; label: string }> = {
  google: { name: '구글', label: '구글 계정으로 계속하기' },
  kakao: { name: '카카오', label: '카카오 로그인' },
  naver: { name: '네이버', label: '네이버 로그인' },
};

const EXTRA_ORDER: ProviderId[] = ['kakao', 'naver'];
const DEFAULT_EXTRA = 'kakao';

/** The build's extra providers: comma-separated, any case, trimmed, in the order kakao, naver. */
export function extraProviders(setting: string | undefined = import.meta.env?.VITE_TB_EXTRA_PROVIDERS as string | undefined): ProviderId[] {
  const named = new Set((setting ?? DEFAULT_EXTRA).split(',').map((s) => s.trim().toLowerCase()));
  return EXTRA_ORDER.filter((id) => named.has(id));
}

export function isProviderId(id: unknown): id is ProviderId {
  return id === 'google' || id === 'kakao' || id === 'naver';
}
