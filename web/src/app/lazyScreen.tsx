// Screens load on demand; until their code arrives an empty busy placeholder stands in.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';

export function lazyScreen<P extends object>(loader: () => Promise<ComponentType<P>>) {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const preload = () => {
    pending ??= loader().then((c) => (loaded = c));
    pending.catch(() => {
      pending = null;
    });
    return pending;
  };
  function LazyScreen(props: P) {
    const [component, setComponent] = useState<ComponentType<P> | null>(() => loaded);
    const [error, setError] = useState<unknown>(null);
    useEffect(() => {
      if (!component) preload().then((c) => setComponent(() => c), setError);
    }, []);
    // A failed load is a drawing failure: the error screen takes over.
    if (error) throw error;
    if (!component) return <div class="busy" aria-busy="true" />;
    const Screen = component;
    return <Screen {...props} />;
  }
  return Object.assign(LazyScreen, { preload });
}
