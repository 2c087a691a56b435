// One choice among a few, as a row of radio buttons under a legend.
import { useId } from 'preact/hooks';

export interface SegmentedOption<T extends string> {
  value: T;
  label: string;
}

export interface SegmentedProps<T extends string> {
  legend: string;
  options: SegmentedOption<T>[];
  value: T | null;
  onChange: (value: T) => void;
  disabled?: boolean;
  /** Keep the legend for screen readers only (the row already names the choice). */
  hideLegend?: boolean;
}

export function Segmented<T extends string>({ legend, options, value, onChange, disabled, hideLegend }: SegmentedProps<T>) {
  const name = useId();
  return (
    <fieldset class="segmented" disabled={disabled}>
      <legend class={hideLegend ? 'visually-hidden' : undefined}>{legend}</legend>
      {options.map((o) => (
        <label key={o.value} class={o.value === value ? 'segment selected' : 'segment'}>
          <input type="radio" name={name} value={o.value} checked={o.value === value} onChange={() => onChange(o.value)} />
          <span>{o.label}</span>
        </label>
      ))}
    </fieldset>
  );
}
