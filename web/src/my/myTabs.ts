// My page's tabs: their order, the address's # part that holds the chosen one,
// and the arrow-key moves of the tab list.
export type MyTabId = 'crews' | 'bj' | 'rank' | 'records';

export const MY_TABS: { id: MyTabId; label: string }[] = [
  { id: 'crews', label: '내 크루 관리' },
  { id: 'bj', label: 'BJ 모니터링' },
  { id: 'rank', label: '방송 순위' },
  { id: 'records', label: '정산 기록' },
];

/** The tab a # part names; anything else (none included) is the first tab. */
export function tabFromHash(hash: string): MyTabId {
  const id = hash.replace(/^#/, '');
  return MY_TABS.some((t) => t.id === id) && id !== 'crews' ? (id as MyTabId) : 'crews';
}

/** The # part for a tab: none for the first. */
export function hashOfTab(tab: MyTabId): string {
  return tab === 'crews' ? '' : `#${tab}`;
}

/** The tab a key moves to: left and right wrap around, Home and End go to the ends; null for other keys. */
export function tabAfterKey(current: MyTabId, key: string): MyTabId | null {
  const at = MY_TABS.findIndex((t) => t.id === current);
  const n = MY_TABS.length;
  if (key === 'ArrowRight') return MY_TABS[(at + 1) % n].id;
  if (key === 'ArrowLeft') return MY_TABS[(at - 1 + n) % n].id;
  if (key === 'Home') return MY_TABS[0].id;
  if (key === 'End') return MY_TABS[n - 1].id;
  return null;
}
