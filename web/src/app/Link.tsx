// An internal link: a plain click moves inside the interface, any other click is the browser's.
import type { ComponentChildren } from 'preact';
import { linkHandler } from './navigation';

interface LinkProps {
  href: string;
  class?: string;
  children?: ComponentChildren;
  onClick?: () => void;
  onMouseEnter?: () => void;
  onFocus?: () => void;
}

export function Link({ href, onClick, ...rest }: LinkProps) {
  const handle = linkHandler(href);
  return (
    <a
      {...rest}
      href={href}
      onClick={(e) => {
        onClick?.();
        handle(e);
      }}
    />
  );
}
