// A figure the core wrote: counted from its last value when it is money (the
// won it shows is given), drawn as written otherwise.
import { AnimatedAmount } from './AnimatedAmount';

export function MoneyText({ text, krw }: { text: string; krw: number | null | undefined }) {
  return typeof krw === 'number' ? <AnimatedAmount value={krw} text={text} /> : <>{text}</>;
}
