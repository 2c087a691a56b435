// The site's three menu groups, shared by the header and the footer.
import { paths } from '../app/routes';

export interface MenuGroup {
  label: string;
  items: { label: string; href: string }[];
}

export const SITE_MENUS: MenuGroup[] = [
  {
    label: '서비스',
    items: [
      { label: '정산 시작하기', href: paths.app() },
      { label: '소개', href: paths.page('about') },
      { label: '보안', href: paths.page('security') },
    ],
  },
  {
    label: '무료 도구',
    items: [
      { label: '모든 도구', href: paths.tools() },
      { label: '스트리머 계산기', href: paths.tool('bj') },
      { label: '문서 · 파일', href: paths.tool('files') },
      { label: '사무 계산', href: paths.tool('office') },
    ],
  },
  {
    label: '고객 지원',
    items: [
      { label: '자주 묻는 질문', href: paths.page('faq') },
      { label: '문의하기', href: paths.page('contact') },
      { label: '이용약관', href: paths.page('terms') },
    ],
  },
];
