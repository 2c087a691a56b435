// An honest stand-in for a screen that is not built yet.
import { useEffect, useRef } from 'preact/hooks';
import { focusAfterNavigation } from '../app/navigation';

export function Placeholder({ title, text }: { title: string; text?: string }) {
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => focusAfterNavigation(heading.current), [title]);
  return (
    <section class="placeholder">
      <h1 ref={heading} tabIndex={-1}>
        {title}
      </h1>
      <p>{text ?? '이 화면은 아직 준비 중이에요.'}</p>
    </section>
  );
}
