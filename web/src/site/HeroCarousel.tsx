// The home page's carousel: buttons to move, one dot per slide, automatic
// moves that pause while pointed at or focused and stay off for reduced motion.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { prefersReducedMotion, usePrefersReducedMotion } from './reducedMotion';

export const SLIDE_INTERVAL_MS = 6500;

export interface Slide {
  id: string;
  /** Short name, for the dot and the slide's spoken label. */
  label: string;
  render: (active: boolean) => ComponentChildren;
}

function Icon({ d }: { d: string }) {
  return (
    <svg viewBox="0 0 20 20" width="18" height="18" aria-hidden="true" focusable="false">
      <path d={d} fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" />
    </svg>
  );
}

export function HeroCarousel({ slides, label }: { slides: Slide[]; label: string }) {
  const reduced = usePrefersReducedMotion();
  const [index, setIndex] = useState(0);
  const [playing, setPlaying] = useState(() => !prefersReducedMotion());
  const [pointed, setPointed] = useState(false);
  const [focused, setFocused] = useState(false);
  const root = useRef<HTMLElement>(null);
  const count = slides.length;

  useEffect(() => {
    if (reduced) setPlaying(false);
  }, [reduced]);

  const moving = playing && !pointed && !focused;
  // Every move (automatic or not) starts the wait for the next one afresh.
  useEffect(() => {
    if (!moving) return;
    const timer = window.setTimeout(() => setIndex((i) => (i + 1) % count), SLIDE_INTERVAL_MS);
    return () => window.clearTimeout(timer);
  }, [moving, index, count]);

  const go = (next: number) => setIndex(((next % count) + count) % count);

  return (
    <section
      ref={root}
      class="carousel"
      aria-roledescription="캐러셀"
      aria-label={label}
      data-moving={moving ? 'true' : 'false'}
      onMouseEnter={() => setPointed(true)}
      onMouseLeave={() => setPointed(false)}
      onFocusCapture={() => setFocused(true)}
      onBlurCapture={(e) => {
        if (!root.current?.contains(e.relatedTarget as Node | null)) setFocused(false);
      }}
    >
      <div class="carousel-slides" aria-live={moving ? 'off' : 'polite'}>
        {slides.map((slide, i) => (
          <div
            key={slide.id}
            class={i === index ? 'slide active' : 'slide'}
            role="group"
            aria-roledescription="슬라이드"
            aria-label={`${i + 1} / ${count}: ${slide.label}`}
            aria-hidden={i === index ? undefined : 'true'}
            inert={i !== index}
            data-slide={slide.id}
          >
            {slide.render(i === index)}
          </div>
        ))}
      </div>
      <div class="carousel-controls">
        <button type="button" class="carousel-step" aria-label="이전 슬라이드" onClick={() => go(index - 1)}>
          <Icon d="M12.5 4.5 7 10l5.5 5.5" />
        </button>
        <div class="carousel-dots">
          {slides.map((slide, i) => (
            <button
              key={slide.id}
              type="button"
              class="carousel-dot"
              aria-label={`${i + 1}번째 슬라이드: ${slide.label}`}
              aria-current={i === index ? 'true' : undefined}
              onClick={() => go(i)}
            />
          ))}
        </div>
        <button type="button" class="carousel-step" aria-label="다음 슬라이드" onClick={() => go(index + 1)}>
          <Icon d="M7.5 4.5 13 10l-5.5 5.5" />
        </button>
        <button type="button" class="carousel-play" onClick={() => setPlaying(!playing)}>
          {playing ? '자동 넘김 멈추기' : '자동 넘김 켜기'}
        </button>
      </div>
    </section>
  );
}
