// The top bar of /app: brand, tabs, workspace, the loaded file and the account.
import { useEffect, useRef } from 'preact/hooks';
import type { AccountBadge } from '../cloud/saveStatus';
import { TABS, type TabId } from './tabs';

export interface TopBarProps {
  tab: TabId;
  onTab: (tab: TabId) => void;
  onBrand: (e: MouseEvent) => void;
  workspaceName: string;
  onWorkspace: () => void;
  onAccount: () => void;
  fileLabel: string | null;
  fileName: string | null;
  /** The signed-in member's display e-mail, or null while signed out. */
  accountName: string | null;
  /** The account's short state (vault and saving), or null. */
  accountBadge?: AccountBadge | null;
}

export function TopBar(props: TopBarProps) {
  const current = useRef<HTMLButtonElement>(null);
  const badge = props.accountBadge ?? null;
  useEffect(() => {
    current.current?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [props.tab]);

  return (
    <header class="top-bar">
      <a href="/" class="brand" onClick={props.onBrand}>
        <span class="mark" aria-hidden="true" />
        Tallybird
      </a>
      <nav class="tabs" aria-label="화면">
        <div role="tablist">
          {TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              role="tab"
              id={`tab-${t.id}`}
              aria-selected={props.tab === t.id}
              aria-controls="tab-panel"
              ref={props.tab === t.id ? current : undefined}
              onClick={() => props.onTab(t.id)}
            >
              {t.label}
              {t.badge && <span class="badge">{t.badge}</span>}
            </button>
          ))}
        </div>
      </nav>
      <button type="button" class="workspace" aria-haspopup="dialog" aria-label={`작업공간: ${props.workspaceName}`} onClick={props.onWorkspace}>
        {props.workspaceName}
      </button>
      {props.fileLabel && (
        <span class="file-label" data-testid="file-label" title={props.fileName ?? undefined}>
          {props.fileLabel}
        </span>
      )}
      {/* The account menu is the one way into the account sheet. */}
      <button
        type="button"
        class="account"
        aria-haspopup="dialog"
        onClick={props.onAccount}
      >
        {/* Named by its content, so the name always holds the visible text. */}
        {props.accountName && <span class="visually-hidden">계정: </span>}
        {props.accountName ?? '로그인'}
        {badge && props.accountName && (
          <>
            <span class="visually-hidden"> · </span>
            <span class={`badge tone-${badge.tone}`} data-testid="account-badge">
              {badge.text}
            </span>
          </>
        )}
      </button>
    </header>
  );
}
