// P2P-site donations: whether agencies get their fee on them, the company's
// rate for them, the sites (unconfirmed first) each counted as P2P or normal,
// and the BJs with the most P2P donations.
import { useState } from 'preact/hooks';
import { format } from '../../core/format';
import { PercentField } from '../widgets/PercentField';
import { Segmented } from '../widgets/Segmented';
import { agencyPaid, Refusal, rowsOf, summaryOf, useEdit, type EditorProps, type P2pSite } from './editorKit';

const SHOWN_SITES = 8;
const SHOWN_BJS = 8;
const DEFAULT_P2P_CODE = 60;

/** Unrecognised sites without the operator's choice first, then the rest in result order. */
export function orderSites(sites: P2pSite[], rules: Record<string, string> | undefined): P2pSite[] {
  const open = (s: P2pSite) => s.kind === 'unknown' && !rules?.[s.site];
  return [...sites.filter(open), ...sites.filter((s) => !open(s))];
}

function siteNote(site: P2pSite, rules: Record<string, string> | undefined): string | null {
  if (site.kind === 'kakao') return '카카오 가입이라 기본은 일반 후원이에요';
  if (site.kind === 'unknown' && !rules?.[site.site]) return '처음 보는 사이트예요. 지금은 P2P 로 세요. 맞는지 골라 주세요';
  return null;
}

export function P2pEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const [allSites, setAllSites] = useState(false);
  const p2p = summaryOf(snap)?.p2p;
  if (!p2p) return null;
  const { config } = snap.state;
  const separate = config.p2pSeparate === true;
  const rules = config.p2pSiteRules;
  const sites = orderSites(p2p.sites, rules);
  const limit = Math.max(SHOWN_SITES, p2p.unconfirmed);
  const shown = allSites ? sites : sites.slice(0, limit);
  const viaAgency = agencyPaid(snap);
  const bjs = rowsOf(snap)
    .filter((r) => r.p2pKrw > 0)
    .sort((a, b) => b.p2pKrw - a.p2pKrw);
  const agencyMembers = bjs.filter((r) => viaAgency.has(r.name)).length;

  return (
    <div class="editor p2p-editor">
      <Segmented
        legend="P2P 사이트 후원의 엔터피"
        options={[
          { value: 'separate', label: '엔터피 안 줌' },
          { value: 'together', label: '일반 후원과 같이' },
        ]}
        value={separate ? 'separate' : 'together'}
        onChange={(v) => edit('setSeasonConfig', { patch: { p2pSeparate: v === 'separate' } })}
      />
      {separate && (
        <>
          <PercentField
            label="P2P 사이트 후원 환전율"
            value={config.p2pCodePct ?? DEFAULT_P2P_CODE}
            onChange={(p2pCodePct) => edit('setSeasonConfig', { patch: { p2pCodePct } })}
          />
          <p class="hint">플랫폼이 회사에 주는 비율이에요. 엔터 · BJ 코드가 더 낮으면 그 코드로 계산해요.</p>
        </>
      )}
      <p class="example">
        {`P2P 로 세는 후원: 전체의 ${p2p.sharePct}% · ${format.count(p2p.count)}건 · ${format.won(p2p.krw)}`}
        {separate && p2p.agencyFeeSavedKrw > 0 && ` · 엔터피 ${format.won(p2p.agencyFeeSavedKrw)} 덜 나가요`}
      </p>
      <section class="p2p-sites" aria-label="아이디 끝 「@사이트」별">
        <h3>
          아이디 끝 「@사이트」별
          {p2p.unconfirmed > 0 && <span class="badge warn">{` 확인 필요 ${p2p.unconfirmed}곳`}</span>}
        </h3>
        <ul>
          {shown.map((s) => {
            const note = siteNote(s, rules);
            const title = s.label !== s.site ? `${s.label} @${s.site}` : s.label;
            return (
              <li key={s.site} class="p2p-site">
                <span class="site-name">{title}</span>
                <span class="hint">{`${format.won(s.krw)} · ${format.count(s.count)}건`}</span>
                {note && <p class="hint">{note}</p>}
                <Segmented
                  hideLegend
                  legend={`${title} 후원`}
                  options={[
                    { value: 'p2p', label: 'P2P' },
                    { value: 'normal', label: '일반' },
                  ]}
                  value={s.p2p ? 'p2p' : 'normal'}
                  onChange={(choice) => edit('setP2pSite', { site: s.site, choice })}
                />
              </li>
            );
          })}
        </ul>
        {sites.length > limit && (
          <button type="button" class="link" aria-expanded={allSites} onClick={() => setAllSites(!allSites)}>
            {allSites ? '줄여 보기' : `사이트 ${sites.length - limit}곳 더 보기`}
          </button>
        )}
      </section>
      {bjs.length > 0 && (
        <section class="p2p-bjs" aria-label="BJ별 P2P 후원">
          <h3>{`BJ별 P2P 후원${agencyMembers ? ` (엔터 소속 ${agencyMembers}명)` : ''}`}</h3>
          <ul>
            {bjs.slice(0, SHOWN_BJS).map((r) => {
              const agency = viaAgency.get(r.name);
              return (
                <li key={r.name}>
                  <span class="bj-name">{r.name}</span>{' '}
                  <span class="hint">
                    {format.won(r.p2pKrw)}
                    {agency && ` · ${agency.name}${separate ? ' · 엔터피 없음' : ''}`}
                  </span>
                </li>
              );
            })}
          </ul>
          {bjs.length > SHOWN_BJS && <p class="hint">{`외 ${bjs.length - SHOWN_BJS}명`}</p>}
        </section>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
