// The frame of a number field with its unit after it: the visible label (the
// input carries its own accessible name) and the unit suffix.
import type { ComponentChildren } from 'preact';

export function UnitField(props: { kind: string; label: string; hideLabel?: boolean; unit: string; children: ComponentChildren }) {
  return (
    <label class={`field ${props.kind}`}>
      {!props.hideLabel && (
        <span class="field-label" aria-hidden="true">
          {props.label}
        </span>
      )}
      <span class="field-box">
        {props.children}
        <span class="suffix" aria-hidden="true">
          {props.unit}
        </span>
      </span>
    </label>
  );
}
