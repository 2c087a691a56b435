// Footers: the site's (menu groups and the operator's contact) and the short one inside /app.
import { Link } from '../app/Link';
import { paths } from '../app/routes';
import { SITE_MENUS } from './siteMenus';

export function SiteFooter() {
  return (
    <footer class="site-footer">
      <div class="footer-groups">
        {SITE_MENUS.map((group) => (
          <div key={group.label}>
            <p class="footer-label">{group.label}</p>
            <ul>
              {group.items.map((item) => (
                <li key={item.href}>
                  <Link href={item.href}>{item.label}</Link>
                </li>
              ))}
            </ul>
          </div>
        ))}
      </div>
      <address class="footer-contact">
        Tallybird · 라이브 방송 후원 정산 도구
        <br />
        문의는 <Link href={paths.page('contact')}>문의하기</Link> 화면에서 받아요.
      </address>
    </footer>
  );
}

export function AppFooter({ onHome }: { onHome: () => void }) {
  return (
    <footer class="app-footer">
      <Link href={paths.home()} onClick={onHome}>
        처음 화면으로
      </Link>
      <Link href={paths.tools()}>무료 도구</Link>
    </footer>
  );
}
