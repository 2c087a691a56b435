// The eight slides of the home page: the settlement pitch with an example
// season, a slide for streamers, and one example card per free tool. The
// figures are fixed examples, worked out by the calculators' rounding rules
// (shares rounded up, 3.3% cut down to 10 won, VAT rounded half up).
import type { ComponentChildren } from 'preact';
import { Link } from '../app/Link';
import { paths } from '../app/routes';
import { format } from '../core/format';
import { TOOL_GROUPS, toolById } from '../tools/catalogue';
import { CountUp } from './CountUp';
import type { Slide } from './HeroCarousel';

const won = (n: number) => format.won(n);
const minusWon = (n: number) => format.won(-n);
const count = (n: number) => format.count(n);

/** One row of an example: a label and an amount, deducted amounts shown with a minus. */
export interface ExampleRow {
  label: string;
  krw: number;
  minus?: boolean;
  /** A running total shown in the middle (plain) or at the end (bold). */
  sub?: boolean;
  total?: boolean;
}

export const SEASON_EXAMPLE = {
  title: '봄 시즌 · 1~3회차',
  rows: [
    { bj: '바다', grossKrw: 3_250_000, ratePct: 60, payKrw: 1_950_000, incomeTaxKrw: 58_500, localTaxKrw: 5_850, netKrw: 1_885_650 },
    { bj: '하늘', grossKrw: 1_870_000, ratePct: 65, payKrw: 1_215_500, incomeTaxKrw: 36_460, localTaxKrw: 3_640, netKrw: 1_175_400 },
    { bj: '숲', grossKrw: 940_000, ratePct: 70, payKrw: 658_000, incomeTaxKrw: 19_740, localTaxKrw: 1_970, netKrw: 636_290 },
  ],
};

export const TOOL_EXAMPLES: Record<string, { result: ExampleRow; rows: ExampleRow[] }> = {
  'bj-net': {
    result: { label: '실수령액', krw: 580_200 },
    rows: [
      { label: '후원', krw: 1_000_000 },
      { label: '수수료', krw: 400_000, minus: true },
      { label: '받는 금액 (세전)', krw: 600_000, sub: true },
      { label: '소득세 3%', krw: 18_000, minus: true },
      { label: '지방소득세 0.3%', krw: 1_800, minus: true },
      { label: '실수령액', krw: 580_200, total: true },
    ],
  },
  'bj-target': {
    result: { label: '필요한 후원', krw: 1_723_532 },
    rows: [
      { label: '후원', krw: 1_723_532 },
      { label: '수수료', krw: 689_412, minus: true },
      { label: '3.3% 원천징수', krw: 34_120, minus: true },
      { label: '실수령액', krw: 1_000_000, total: true },
    ],
  },
  'tax-33': {
    result: { label: '실수령액', krw: 967_000 },
    rows: [
      { label: '지급액 (세전)', krw: 1_000_000 },
      { label: '소득세 3%', krw: 30_000, minus: true },
      { label: '지방소득세 0.3%', krw: 3_000, minus: true },
      { label: '실수령액', krw: 967_000, total: true },
    ],
  },
  'tax-33-vat': {
    result: { label: '합계 (부가세 포함)', krw: 1_100_000 },
    rows: [
      { label: '공급가', krw: 1_000_000 },
      { label: '부가세 10%', krw: 100_000 },
      { label: '합계', krw: 1_100_000, total: true },
    ],
  },
  quote: {
    result: { label: '합계', krw: 429_000 },
    rows: [
      { label: '영상 편집', krw: 300_000 },
      { label: '썸네일', krw: 90_000 },
      { label: '공급가액', krw: 390_000, total: true },
      { label: '세액', krw: 39_000 },
      { label: '합계', krw: 429_000, total: true },
    ],
  },
};

// Streamer slide: what 100,000 won leaves through each way of receiving it (share, then 3.3% where withheld).
export const KEEP_OF_100K = [
  { label: '계좌 후원', pct: 100, keepKrw: 100_000 },
  { label: '펀네이션', pct: 90, keepKrw: 87_030 },
  { label: '투네이션', pct: 80, keepKrw: 77_360 },
  { label: '슈퍼챗', pct: 70, keepKrw: 67_690 },
  { label: '별풍선', pct: 60, keepKrw: 58_020 },
];

const PDF_PARTS = [
  { name: '계약서.pdf', pages: 1 },
  { name: '정산 내역.pdf', pages: 4 },
  { name: '영수증.pdf', pages: 2 },
];
const PDF_TOTAL_PAGES = 7;

const STAGGER_MS = 120;

function Rows({ rows, run }: { rows: ExampleRow[]; run: boolean }) {
  return (
    <dl class="example-rows">
      {rows.map((row, i) => (
        <div key={row.label} class={row.total ? 'total' : undefined}>
          <dt>{row.label}</dt>
          <dd>
            <CountUp value={row.krw} run={run} delayMs={i * STAGGER_MS} text={row.minus ? minusWon : won} />
          </dd>
        </div>
      ))}
    </dl>
  );
}

function SlideText(props: { kicker: string; title: string; text: string; children?: ComponentChildren }) {
  return (
    <div class="slide-text">
      <p class="slide-kicker">{props.kicker}</p>
      <h2 class="slide-title">{props.title}</h2>
      <p>{props.text}</p>
      {props.children}
    </div>
  );
}

function ToolLink({ id }: { id: string }) {
  return (
    <Link href={paths.tool(id)} class="slide-link">
      {toolById(id).name} 써 보기
    </Link>
  );
}

function groupLabel(toolId: string): string {
  const group = toolById(toolId).group;
  return TOOL_GROUPS.find((g) => g.id === group)!.label;
}

function toolSlide(id: string, label: string, title: string, spoken: string, card: (active: boolean) => ComponentChildren): Slide {
  return {
    id,
    label,
    render: (active) => (
      <div class="slide-body">
        <SlideText kicker={`무료 도구 · ${groupLabel(id)}`} title={title} text={toolById(id).desc}>
          <ToolLink id={id} />
        </SlideText>
        <div class="example-card" role="img" aria-label={spoken}>
          {card(active)}
        </div>
      </div>
    ),
  };
}

function SeasonCard({ active }: { active: boolean }) {
  const season = SEASON_EXAMPLE;
  const first = season.rows[0];
  const totalGross = season.rows.reduce((s, r) => s + r.grossKrw, 0);
  const totalNet = season.rows.reduce((s, r) => s + r.netKrw, 0);
  const spoken = `예시: ${season.title} 후원 ${won(totalGross)}을 BJ 세 명에게 나눠 3.3%를 떼고 실지급 합계 ${won(totalNet)}`;
  return (
    <div class="season-visual" role="img" aria-label={spoken}>
      <div class="example-card season-table">
        <p class="card-title">{season.title}</p>
        <table>
          <thead>
            <tr>
              <th>BJ</th>
              <th class="num">후원</th>
              <th class="num">지급률</th>
              <th class="num">실지급</th>
            </tr>
          </thead>
          <tbody>
            {season.rows.map((r, i) => (
              <tr key={r.bj} style={{ '--row': i }}>
                <td>{r.bj}</td>
                <td class="num">
                  <CountUp value={r.grossKrw} run={active} delayMs={i * STAGGER_MS} text={count} />
                </td>
                <td class="num">{format.percent(r.ratePct)}</td>
                <td class="num">
                  <CountUp value={r.netKrw} run={active} delayMs={200 + i * STAGGER_MS} text={count} />
                </td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr>
              <td>합계</td>
              <td class="num">
                <CountUp value={totalGross} run={active} delayMs={400} text={count} />
              </td>
              <td />
              <td class="num">
                <CountUp value={totalNet} run={active} delayMs={500} text={count} />
              </td>
            </tr>
          </tfoot>
        </table>
      </div>
      <div class="example-card statement">
        <p class="card-title">정산서 · {first.bj} 님</p>
        <Rows
          run={active}
          rows={[
            { label: '후원 합계', krw: first.grossKrw },
            { label: `지급액 (${format.percent(first.ratePct)})`, krw: first.payKrw },
            { label: '소득세 3%', krw: first.incomeTaxKrw, minus: true },
            { label: '지방소득세 0.3%', krw: first.localTaxKrw, minus: true },
            { label: '실지급액', krw: first.netKrw, total: true },
          ]}
        />
      </div>
    </div>
  );
}

function ResultCard({ example, run, note }: { example: { result: ExampleRow; rows: ExampleRow[] }; run: boolean; note?: string }) {
  return (
    <>
      <p class="card-result">
        <span>{example.result.label}</span>
        <strong>
          <CountUp value={example.result.krw} run={run} text={won} />
        </strong>
      </p>
      {note && <p class="card-note">{note}</p>}
      <Rows rows={example.rows} run={run} />
    </>
  );
}

export function homeSlides(): Slide[] {
  return [
    {
      id: 'settle',
      label: '후원 정산',
      render: (active) => (
        <div class="slide-body">
          <SlideText
            kicker="합방 후원 정산"
            title="BJ별 · 회차별 지급액을 원 단위까지"
            text="후원 파일만 넣으면 BJ마다 받을 돈과 3.3% 원천징수, 엔터 몫과 회사 몫까지 한 번에 계산해 정산서로 만들어 드려요."
          />
          <SeasonCard active={active} />
        </div>
      ),
    },
    {
      id: 'creator',
      label: '스트리머',
      render: (active) => (
        <div class="slide-body">
          <SlideText
            kicker="스트리머라면"
            title="같은 10만 원, 어디로 받아야 더 남을까"
            text="플랫폼마다 다른 수수료와 3.3% 세금을 빼고 손에 남는 돈을 비교해 보세요. 내 방송 수익과 손익분기도 가입 없이 바로 계산해요."
          >
            <ToolLink id="bj-season" />
          </SlideText>
          <div
            class="example-card keep-bars"
            role="img"
            aria-label={`예시: 후원 10만 원이 수수료와 3.3%를 빼고 남는 돈. ${KEEP_OF_100K.map((k) => `${k.label} ${won(k.keepKrw)}`).join(', ')}`}
          >
            <p class="card-title">10만 원을 받으면 남는 돈</p>
            <ul>
              {KEEP_OF_100K.map((k, i) => (
                <li key={k.label} style={{ '--share': k.keepKrw / KEEP_OF_100K[0].keepKrw, '--row': i }}>
                  <span class="bar-label">
                    {k.label} <small>{format.percent(k.pct)}</small>
                  </span>
                  <span class="bar" />
                  <span class="bar-value">
                    <CountUp value={k.keepKrw} run={active} delayMs={i * STAGGER_MS} text={won} />
                  </span>
                </li>
              ))}
            </ul>
            <p class="card-note">받는 몫은 계약 · 등급마다 달라요. 계산기에서 내 값으로 바꿔 보세요.</p>
          </div>
        </div>
      ),
    },
    toolSlide('bj-net', '실수령액', '후원 100만 원, 손에 남는 돈은?', `예시: 후원 ${won(1_000_000)}, 받는 비율 60%면 수수료와 3.3%를 빼고 실수령액 ${won(580_200)}`, (run) => (
      <ResultCard example={TOOL_EXAMPLES['bj-net']} run={run} note="받는 비율 60% · 3.3% 떼기" />
    )),
    toolSlide('bj-target', '목표 후원', '100만 원을 받으려면 후원이 얼마나 필요할까', `예시: 받는 비율 60%에 3.3%를 떼고 실수령 ${won(1_000_000)}을 받으려면 후원 ${won(1_723_532)}이 필요해요`, (run) => (
      <ResultCard example={TOOL_EXAMPLES['bj-target']} run={run} note="받고 싶은 실수령액 1,000,000원 · 받는 비율 60%" />
    )),
    toolSlide('tax-33', '3.3% · 부가세', '3.3% 떼고, 부가세 더하고', `예시: ${won(1_000_000)}에서 3.3%를 떼면 실수령액 ${won(967_000)}, 부가세 10%를 더하면 합계 ${won(1_100_000)}`, (run) => (
      <div class="two-results">
        <div>
          <p class="card-title">3.3% 떼기</p>
          <Rows rows={TOOL_EXAMPLES['tax-33'].rows} run={run} />
        </div>
        <div>
          <p class="card-title">부가세 더하기</p>
          <Rows rows={TOOL_EXAMPLES['tax-33-vat'].rows} run={run} />
        </div>
      </div>
    )),
    toolSlide('quote', '견적서', '품목만 넣으면 견적서 완성', `예시: 영상 편집 1건 ${won(300_000)}과 썸네일 3건 ${won(90_000)}, 부가세 별도로 합계 ${won(429_000)}, 일금 사십이만구천원정`, (run) => (
      <div class="quote-doc">
        <p class="card-title">견적서</p>
        <table>
          <thead>
            <tr>
              <th>품명</th>
              <th class="num">수량</th>
              <th class="num">단가</th>
              <th class="num">금액</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td>영상 편집</td>
              <td class="num">1</td>
              <td class="num">{count(300_000)}</td>
              <td class="num">
                <CountUp value={300_000} run={run} text={count} />
              </td>
            </tr>
            <tr>
              <td>썸네일</td>
              <td class="num">3</td>
              <td class="num">{count(30_000)}</td>
              <td class="num">
                <CountUp value={90_000} run={run} delayMs={STAGGER_MS} text={count} />
              </td>
            </tr>
          </tbody>
        </table>
        <Rows rows={TOOL_EXAMPLES.quote.rows.slice(2)} run={run} />
        <p class="card-words">합계 금액 일금 사십이만구천원정 (₩429,000)</p>
      </div>
    )),
    toolSlide('pdf-merge', 'PDF 합치기', '흩어진 PDF를 한 파일로', `예시: ${PDF_PARTS.map((p) => `${p.name} ${p.pages}쪽`).join(', ')}을 합친 파일.pdf ${PDF_TOTAL_PAGES}쪽으로 합쳐요`, (run) => (
      <div class="pdf-merge">
        <ul>
          {PDF_PARTS.map((p, i) => (
            <li key={p.name} style={{ '--row': i }}>
              <span class="file-icon" aria-hidden="true" />
              {p.name} <small>{p.pages}쪽</small>
            </li>
          ))}
        </ul>
        <span class="merge-arrow" aria-hidden="true" />
        <p class="merged">
          <span class="file-icon big" aria-hidden="true" />
          <strong>합친 파일.pdf</strong>
          <span>
            <CountUp value={PDF_TOTAL_PAGES} run={run} delayMs={3 * STAGGER_MS} text={count} />쪽 · 이 기기 안에서 합쳤어요
          </span>
        </p>
      </div>
    )),
    toolSlide('krw-hangul', '한글 금액', '숫자를 계약서용 한글 금액으로', `예시: ${count(1_250_000)}은 일금 일백이십오만원정, 백이십오만 원, 金 壹佰貳拾伍萬 원整`, () => (
      <div class="hangul-forms">
        <p class="card-result">
          <span>금액</span>
          <strong>{count(1_250_000)}</strong>
        </p>
        <dl class="example-rows words">
          <div>
            <dt>계약서 · 영수증</dt>
            <dd>일금 일백이십오만원정 (₩1,250,000)</dd>
          </div>
          <div>
            <dt>읽기</dt>
            <dd>백이십오만 원</dd>
          </div>
          <div>
            <dt>갖은자 (계약서 한자)</dt>
            <dd>金 壹佰貳拾伍萬 원整</dd>
          </div>
        </dl>
      </div>
    )),
  ];
}
