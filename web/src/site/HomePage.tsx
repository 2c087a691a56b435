// The home page: what Tallybird does, in a few words, and the way in.
import { Link } from '../app/Link';
import { paths } from '../app/routes';
import { SITE_MENUS } from './siteMenus';

const STEPS = [
  { title: '후원 파일 넣기', text: '방송 플랫폼이나 후원 위젯에서 받은 CSV · 엑셀 파일을 여러 회차 한꺼번에 넣어요.' },
  { title: '지급 조건 정하기', text: 'BJ마다 지급률 · 환전율 · 엔터 수수료 · 세금 방식을 한 번만 정해 두면 다음 시즌에도 그대로 써요.' },
  { title: '결과 확인하기', text: '회사 수입, BJ · 엔터별 지급액, 원천징수와 회사 몫을 원 단위까지 맞춰 보여 줘요.' },
  { title: '파일 받기', text: '정산서, 시즌 엑셀, 은행 대량이체 파일을 한 번에 받아요.' },
];

export function HomePage({ onStartIntent }: { onStartIntent: () => void }) {
  return (
    <div class="home">
      <section class="hero">
        <h1>여러 BJ 합방 후원 정산, 파일 넣고 끝내요</h1>
        <p>후원 내역을 BJ별 · 회차별로 나누고 지급액과 세금까지 원 단위로 계산해요. 후원 파일은 이 기기 밖으로 나가지 않아요.</p>
        <Link href={paths.app()} class="button primary big" onMouseEnter={onStartIntent} onFocus={onStartIntent}>
          정산 시작하기
        </Link>
      </section>
      <section class="steps" aria-labelledby="steps-title">
        <h2 id="steps-title">이렇게 정산해요</h2>
        <ol>
          {STEPS.map((s) => (
            <li key={s.title}>
              <strong>{s.title}</strong>
              <p>{s.text}</p>
            </li>
          ))}
        </ol>
      </section>
      <section class="team" aria-labelledby="team-title">
        <h2 id="team-title">팀과 함께, 안전하게</h2>
        <p>계산은 모두 이 기기에서 해요. 계정을 만들면 정산 설정을 암호화해 보관하고 팀과 나눠 쓸 수 있어요.</p>
      </section>
      <section class="tool-groups" aria-labelledby="tools-title">
        <h2 id="tools-title">가입 없이 쓰는 무료 도구</h2>
        <ul>
          {SITE_MENUS[1].items.map((item) => (
            <li key={item.href}>
              <Link href={item.href}>{item.label}</Link>
            </li>
          ))}
        </ul>
      </section>
      <section class="closing">
        <h2>이번 시즌 정산, 지금 시작해 보세요</h2>
        <Link href={paths.app()} class="button primary">
          정산 시작하기
        </Link>{' '}
        <Link href="/signup" class="quiet">
          회원가입
        </Link>
      </section>
    </div>
  );
}
