// The address as a route, and the paths the screens link to. A route is never
// stored: it is parsed again from the address whenever it changes.
import { TOOL_GROUP_IDS, TOOL_IDS } from '../tools/catalogueIds';

export const PAGE_IDS = ['about', 'security', 'faq', 'contact', 'terms'] as const;
export type PageId = (typeof PAGE_IDS)[number];

export type Route =
  | { kind: 'home' }
  | { kind: 'app' }
  | { kind: 'my' }
  | { kind: 'auth'; mode: 'login' | 'signup' }
  | { kind: 'page'; id: PageId }
  | { kind: 'tools'; q?: string; missing?: string }
  | { kind: 'group'; id: string }
  | { kind: 'tool'; id: string };

export function isToolsRoute(route: Route): boolean {
  return route.kind === 'tools' || route.kind === 'group' || route.kind === 'tool';
}

// An undecodable segment (a broken percent escape) is kept as written.
function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

export function parseRoute(pathname: string, search = ''): Route {
  const segments = pathname.split('/').filter((s) => s !== '').map(decodeSegment);
  const query = new URLSearchParams(search);
  if (segments[0] === 'tools') {
    const rest = segments.slice(1);
    if (rest.length === 1 && (TOOL_GROUP_IDS as readonly string[]).includes(rest[0])) return { kind: 'group', id: rest[0] };
    if (rest.length === 1 && (TOOL_IDS as readonly string[]).includes(rest[0])) return { kind: 'tool', id: rest[0] };
    const route: Route = { kind: 'tools' };
    const q = query.get('q');
    if (q !== null) route.q = q;
    if (rest.length) route.missing = rest.join('/');
    return route;
  }
  if (segments.length !== 1) return { kind: 'home' };
  const [name] = segments;
  if (name === 'app') return { kind: 'app' };
  if (name === 'my') return { kind: 'my' };
  if (name === 'login' || name === 'signup') return { kind: 'auth', mode: name };
  if ((PAGE_IDS as readonly string[]).includes(name)) return { kind: 'page', id: name as PageId };
  return { kind: 'home' };
}

export const paths = {
  tool: (id: string) => `/tools/${id}`,
  page: (id: PageId) => `/${id}`,
  my: (crews = false) => (crews ? '/my#crews' : '/my'),
  app: () => '/app',
  home: () => '/',
  tools: () => '/tools',
  toolsSearch: (text: string) => (text === '' ? '/tools' : `/tools?${new URLSearchParams({ q: text })}`),
  signOut: () => '/?logout',
};
