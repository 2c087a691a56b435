// The application's tabs, in their order.
export type TabId = 'settle' | 'advanced' | 'ai';

export const TABS: { id: TabId; label: string; badge?: string }[] = [
  { id: 'settle', label: '정산' },
  { id: 'advanced', label: '고급 분석' },
  { id: 'ai', label: 'AI', badge: '베타' },
];
