// A number counted from one value to another over a duration with a cubic
// ease-out, one animation frame at a time. Returns the way to stop it.
const easeOut = (t: number) => 1 - (1 - t) ** 3;

export function tween(from: number, to: number, ms: number, onFrame: (n: number, done: boolean) => void): () => void {
  let frame = 0;
  let started = 0;
  const step = (now: number) => {
    started ||= now;
    const t = Math.min(1, (now - started) / ms);
    onFrame(t === 1 ? to : Math.round(from + (to - from) * easeOut(t)), t === 1);
    if (t < 1) frame = requestAnimationFrame(step);
  };
  frame = requestAnimationFrame(step);
  return () => cancelAnimationFrame(frame);
}
