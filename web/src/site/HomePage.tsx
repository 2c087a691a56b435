// The home page: the hero with its carousel and the way in, how settling
// goes, team and security, the free tools, and a closing call to action.
import './home.css';
import { useMemo } from 'preact/hooks';
import { Link } from '../app/Link';
import { paths } from '../app/routes';
import { TOOL_GROUPS, toolsOfGroup } from '../tools/catalogue';
import { HeroCarousel } from './HeroCarousel';
import { homeSlides } from './homeSlides';

const STEPS = [
  { title: '후원 파일 넣기', text: '방송 플랫폼이나 후원 위젯에서 받은 CSV · 엑셀 파일을 여러 회차 한꺼번에 끌어다 놓아요.' },
  { title: '지급 조건 정하기', text: 'BJ마다 지급률 · 환전율 · 엔터 수수료 · 세금 방식을 한 번 정해 두면 다음 시즌에도 그대로 써요.' },
  { title: '결과 확인하기', text: '회사가 받은 돈, BJ · 엔터별 지급액, 원천징수와 회사 몫을 원 단위까지 맞춰 보여 줘요.' },
  { title: '파일 받기', text: 'BJ별 정산서, 시즌 엑셀, 은행 대량이체 파일과 확인 페이지를 한 번에 받아요.' },
];

const TRUST = [
  { title: '계산은 이 기기에서', text: '후원 파일은 서버로 올리지 않아요. 읽고 나누고 계산하는 일은 모두 지금 쓰는 기기 안에서 해요.' },
  { title: '설정은 잠가서 보관', text: '요율 · 계좌 · 엔터 설정은 보관 비밀번호로 암호화한 뒤에만 올려요. 서버와 운영자는 내용을 볼 수 없어요.' },
  { title: '팀과 함께 정산', text: '팀원을 초대해 같은 작업공간을 함께 보고, 역할에 따라 볼 수 있는 것과 바꿀 수 있는 것을 나눠요.' },
];

function StartButton({ onStartIntent, big }: { onStartIntent: () => void; big?: boolean }) {
  return (
    <Link href={paths.app()} class={big ? 'button primary big' : 'button primary'} onMouseEnter={onStartIntent} onFocus={onStartIntent}>
      정산 시작하기
    </Link>
  );
}

export function HomePage({ onStartIntent }: { onStartIntent: () => void }) {
  const slides = useMemo(homeSlides, []);
  return (
    <div class="home">
      <section class="hero" aria-labelledby="hero-title">
        <div class="hero-intro">
          <h1 id="hero-title">여러 BJ 합방 후원 정산, 파일 넣고 끝내요</h1>
          <p class="hero-lead">
            후원 내역을 BJ별 · 회차별로 나누고 지급액과 세금까지 원 단위로 계산해요. 후원 파일은 이 기기 밖으로 나가지 않아요.
          </p>
          <div class="hero-actions">
            <StartButton onStartIntent={onStartIntent} big />
            <span class="hero-note">가입 없이 바로 시작해요</span>
          </div>
        </div>
        <HeroCarousel slides={slides} label="Tallybird로 할 수 있는 일" />
      </section>

      <section class="steps" aria-labelledby="steps-title">
        <h2 id="steps-title">이렇게 정산해요</h2>
        <ol>
          {STEPS.map((s, i) => (
            <li key={s.title}>
              <span class="step-number" aria-hidden="true">
                {i + 1}
              </span>
              <strong>{s.title}</strong>
              <p>{s.text}</p>
            </li>
          ))}
        </ol>
      </section>

      <section class="trust" aria-labelledby="trust-title">
        <h2 id="trust-title">팀과 함께, 안전하게</h2>
        <p class="section-lead">정산 자료는 돈과 계좌가 걸린 일이라, 꼭 필요한 것만 꼭 필요한 곳에 둬요.</p>
        <ul>
          {TRUST.map((t) => (
            <li key={t.title}>
              <strong>{t.title}</strong>
              <p>{t.text}</p>
            </li>
          ))}
        </ul>
        <Link href={paths.page('security')} class="more-link">
          보안 자세히 보기
        </Link>
      </section>

      <section class="tool-groups" aria-labelledby="tools-title">
        <h2 id="tools-title">가입 없이 쓰는 무료 도구</h2>
        <p class="section-lead">방송 수익 계산부터 PDF · 엑셀 변환, 사무 계산까지 파일은 이 기기에서만 다뤄요.</p>
        <div class="tool-group-list">
          {TOOL_GROUPS.map((group) => (
            <section key={group.id} class="tool-group" aria-labelledby={`group-${group.id}`}>
              <h3 id={`group-${group.id}`}>
                <Link href={paths.tool(group.id)}>{group.label}</Link>
              </h3>
              <p>{group.desc}</p>
              <ul>
                {toolsOfGroup(group.id).map((tool) => (
                  <li key={tool.id}>
                    <Link href={paths.tool(tool.id)}>{tool.name}</Link>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
      </section>

      <section class="closing" aria-labelledby="closing-title">
        <h2 id="closing-title">이번 시즌 정산, 지금 시작해 보세요</h2>
        <p>가입하지 않아도 바로 쓸 수 있어요. 설정을 저장해 두고 팀과 함께 쓰려면 계정을 만들어 주세요.</p>
        <div class="hero-actions">
          <StartButton onStartIntent={onStartIntent} />
          <Link href="/signup" class="button secondary">
            회원가입
          </Link>
        </div>
      </section>
    </div>
  );
}
