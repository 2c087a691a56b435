// Screens load on demand; until their code arrives an empty busy placeholder stands in.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { onDemand } from './onDemand';

export function lazyScreen<P extends object>(loader: () => Promise<ComponentType<P>>) {
  const code = onDemand(loader);
  function LazyScreen(props: P) {
    const [component, setComponent] = useState<ComponentType<P> | null>(() => code.current());
    const [error, setError] = useState<unknown>(null);
    useEffect(() => {
      if (!component) code.load().then((c) => setComponent(() => c), setError);
    }, []);
    // A failed load is a drawing failure: the error screen takes over.
    if (error) throw error;
    if (!component) return <div class="busy" aria-busy="true" />;
    const Screen = component;
    return <Screen {...props} />;
  }
  return Object.assign(LazyScreen, { preload: code.preload });
}
