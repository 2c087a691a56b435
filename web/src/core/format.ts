// Korean formatting for the screens: thin synchronous calls into the core's
// helpers (the module must be loaded), so every amount reads the same everywhere.
import { callValue } from './core';
import { detectKind } from '../platform/kind';

export type ParticlePair = '을/를' | '과/와' | '으로/로';

export const format = {
  count: (value: number) => callValue<string>('format.count', { value }),
  won: (value: number) => callValue<string>('format.won', { value }),
  /** ⌊units × unit won⌋ as won. */
  unitsWon: (units: number, unitKrw: number) => callValue<string>('format.unitsWon', { units, unitKrw }),
  signedWon: (value: number) => callValue<string>('format.signedWon', { value }),
  roundedWon: (value: number) => callValue<string>('format.roundedWon', { value }),
  roundedNumber: (value: number) => callValue<string>('format.roundedNumber', { value }),
  shortWon: (value: number) => callValue<string>('format.shortWon', { value }),
  percent: (value: number) => callValue<string>('format.percent', { value }),
  shortDate: (value: string) => callValue<string>('format.shortDate', { value }),
  koreanDate: (value: string) => callValue<string>('format.koreanDate', { value }),
  deadlineLabel: (days: number) => callValue<string>('format.deadlineLabel', { value: days }),
  unitWord: (unitKrw = 100) => callValue<string>('format.unitWord', { unitKrw }),
  amountLabel: (unitKrw = 100) => callValue<string>('format.amountLabel', { unitKrw }),
  taxNote: (vatKrw: number, withholdingKrw: number) => callValue<string>('format.taxNote', { vatKrw, withholdingKrw }),
  taxModeLabel: (mode: string) => callValue<string>('format.taxModeLabel', { value: mode }),
  particle: (word: string, pair: ParticlePair) => callValue<string>('format.particle', { value: word, pair }),
  objectParticle: (word: string) => callValue<string>('format.objectParticle', { value: word }),
  placeWord: () => callValue<string>('format.placeWord', { desktop: detectKind() === 'desktop' }),
};

/** The text of any thrown value: an error's message, else its text form. */
export function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (e && typeof e === 'object' && 'message' in e && typeof (e as { message: unknown }).message === 'string') {
    return (e as { message: string }).message;
  }
  return String(e);
}
