// The site header: brand, the three menus (hover, click, Escape, outside press),
// the account action and the call to action; one panel with every group on narrow screens.
import { useEffect, useRef, useState } from 'preact/hooks';
import { Link } from '../app/Link';
import { paths } from '../app/routes';
import { useCloud } from '../cloud/cloudContext';
import { SITE_MENUS } from './siteMenus';

export const MENU_CLOSE_DELAY_MS = 160;
export const HOVER_CLICK_GRACE_MS = 400;

export function SiteHeader() {
  const signedIn = useCloud().state.account !== null;
  const [open, setOpen] = useState<number | null>(null);
  const [panelOpen, setPanelOpen] = useState(false);
  const closeTimer = useRef<number>(0);
  const hoverOpenedAt = useRef(0);
  const triggers = useRef<(HTMLButtonElement | null)[]>([]);
  const root = useRef<HTMLElement>(null);

  useEffect(() => {
    if (open === null) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      triggers.current[open]?.focus();
      setOpen(null);
    };
    const onPress = (e: PointerEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(null);
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', onPress);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('pointerdown', onPress);
    };
  }, [open]);

  useEffect(() => {
    if (!panelOpen) return;
    const previous = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    return () => {
      document.body.style.overflow = previous;
    };
  }, [panelOpen]);

  const closeAll = () => {
    setOpen(null);
    setPanelOpen(false);
  };

  return (
    <header class="site-header" ref={root}>
      <Link href={paths.home()} class="brand" onClick={closeAll}>
        <span class="mark" aria-hidden="true" />
        Tallybird
      </Link>
      <nav class="site-menus" aria-label="사이트 메뉴">
        {SITE_MENUS.map((group, i) => (
          <div
            class="menu"
            key={group.label}
            onMouseEnter={() => {
              clearTimeout(closeTimer.current);
              if (open !== i) {
                hoverOpenedAt.current = Date.now();
                setOpen(i);
              }
            }}
            onMouseLeave={() => {
              clearTimeout(closeTimer.current);
              closeTimer.current = window.setTimeout(() => setOpen((o) => (o === i ? null : o)), MENU_CLOSE_DELAY_MS);
            }}
          >
            <button
              type="button"
              ref={(el) => {
                triggers.current[i] = el;
              }}
              aria-expanded={open === i}
              onClick={() => {
                // A close still pending from the pointer leaving must not undo this click.
                clearTimeout(closeTimer.current);
                if (open === i && Date.now() - hoverOpenedAt.current < HOVER_CLICK_GRACE_MS) return;
                setOpen(open === i ? null : i);
              }}
            >
              {group.label}
            </button>
            {open === i && (
              <ul class="menu-list">
                {group.items.map((item) => (
                  <li key={item.href}>
                    <Link href={item.href} onClick={closeAll}>
                      {item.label}
                    </Link>
                  </li>
                ))}
              </ul>
            )}
          </div>
        ))}
      </nav>
      <div class="site-actions">
        {signedIn ? (
          // A whole page load: the sign-out runs at start, once the session is known.
          <a href={paths.signOut()} class="quiet">
            로그아웃
          </a>
        ) : (
          <Link href="/login" class="quiet">
            로그인
          </Link>
        )}
        <Link href={paths.app()} class="button primary">
          정산 시작하기
        </Link>
        <button type="button" class="menu-toggle" aria-expanded={panelOpen} onClick={() => setPanelOpen(!panelOpen)}>
          {panelOpen ? '메뉴 닫기' : '메뉴'}
        </button>
      </div>
      {panelOpen && (
        <div class="menu-panel">
          {SITE_MENUS.map((group) => (
            <div key={group.label}>
              <p class="menu-panel-label">{group.label}</p>
              <ul>
                {group.items.map((item) => (
                  <li key={item.href}>
                    <Link href={item.href} onClick={closeAll}>
                      {item.label}
                    </Link>
                  </li>
                ))}
              </ul>
            </div>
          ))}
        </div>
      )}
    </header>
  );
}
