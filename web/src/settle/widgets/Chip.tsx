// A pressable chip: a toggle button that says whether it is chosen.
import type { ComponentChildren } from 'preact';

export interface ChipProps {
  pressed: boolean;
  onClick: () => void;
  title?: string;
  children: ComponentChildren;
}

export function Chip({ pressed, onClick, title, children }: ChipProps) {
  return (
    <button type="button" class={pressed ? 'chip selected' : 'chip'} aria-pressed={pressed} title={title} onClick={onClick}>
      {children}
    </button>
  );
}
