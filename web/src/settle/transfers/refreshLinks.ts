// Re-seals the stale links of some agencies with each agency's page now: the
// link sheet refreshes its agency, the checks list every agency it names.
import type { ShareLinks } from '../../cloud/shareLinks';
import type { SettleContext, ShareLinkRecord } from '../sessionTypes';
import { isStale } from './linkLines';

export interface LinksRefreshed {
  /** The collected failures joined by " · ", or null when every link took its page. */
  error: string | null;
  /** The ids re-sealed: the server cleared their acknowledgements. */
  saved: Set<string>;
}

export async function refreshStaleLinks(
  ctx: Pick<SettleContext, 'shareLinkPage' | 'setShareLinks'>,
  links: ShareLinks,
  records: ShareLinkRecord[],
  agencies: string[],
  now: number,
): Promise<LinksRefreshed> {
  const errors: string[] = [];
  const saved = new Map<string, { digest: string; at: string }>();
  const gone = new Set<string>();
  // One after another, so a failure names its link and nothing races.
  for (const agency of agencies) {
    const page = await ctx.shareLinkPage(agency);
    if (typeof page === 'string') {
      errors.push(`${agency}: ${page}`);
      continue;
    }
    for (const r of records.filter((x) => x.agency === agency && isStale(x, page.digest, now))) {
      const result = await links.refreshShareLink(r.id, page.page, r.contentKey ?? '');
      if (result === 'saved') saved.set(r.id, { digest: page.digest, at: new Date().toISOString() });
      else if (result === 'gone') gone.add(r.id);
      else errors.push(`${r.agency}: ${result.error}`);
    }
  }
  if (saved.size || gone.size) {
    const refused = await ctx.setShareLinks((all) =>
      all.filter((r) => !gone.has(r.id)).map((r) => {
        const s = saved.get(r.id);
        return s ? { ...r, digest: s.digest, updatedAt: s.at } : r;
      }),
    );
    if (refused) errors.push(refused);
  }
  if (gone.size) errors.push(`이미 끊겼거나 기간이 지난 링크 ${gone.size}개는 목록에서 뺐어요`);
  return { error: errors.length ? errors.join(' · ') : null, saved: new Set(saved.keys()) };
}
