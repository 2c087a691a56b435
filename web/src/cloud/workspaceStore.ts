// The workspace store: several settlement books side by side, one active.
// The core owns the meta's shape and every operation; this store keeps the
// meta it was given back, stores its text under the member, and swaps the
// active payout state in the settle context. Operations run one at a time.
import { call, callValue } from '../core/core';
import type { MemberStore, SwitchResult } from './memberStore';

export const WORKSPACES_KEY = 'tallybird:workspaces:v1';

export interface WorkspaceEntry {
  id: string;
  name: string;
}

export interface WorkspaceMeta {
  active: string;
  list: WorkspaceEntry[];
  others: Record<string, string>;
  company?: unknown;
  memory?: unknown;
}

interface BooksReply {
  meta: WorkspaceMeta;
  metaText: string;
  payout: string;
  changed: boolean;
}

/** The active workspace's payout state, as the settle context holds it. */
export interface PayoutHolder {
  text(): string;
  /** Replaces it; empty text is the default state. Not an operator's edit. */
  replace(text: string): Promise<void>;
}

export interface WorkspaceDeps {
  members: MemberStore;
  payout: PayoutHolder;
  now?: () => number;
  random?: () => number;
}

/** The books as a bundle, as the vault and the settings file carry them. */
export interface BundledBooks {
  text(): string;
  apply(bundle: string): Promise<void>;
  onEdit(listener: () => void): () => void;
}

export function createWorkspaceStore(deps: WorkspaceDeps) {
  const { members, payout } = deps;
  const now = deps.now ?? (() => Date.now());
  const random = deps.random ?? (() => Math.random());
  let meta = read(members.readScoped(WORKSPACES_KEY));
  let queue: Promise<unknown> = Promise.resolve();
  const listeners = new Set<(m: WorkspaceMeta) => void>();
  const changeListeners = new Set<() => void>();

  function read(text: string | null): WorkspaceMeta {
    return callValue<BooksReply>('workspaces.read', { meta: text ?? '' }).meta;
  }

  function store(reply: BooksReply): void {
    try {
      members.writeScoped(WORKSPACES_KEY, reply.metaText);
    } catch {
      // The meta is written again after the next change; a full storage loses no work in this window.
    }
  }

  function set(next: WorkspaceMeta): void {
    meta = next;
    for (const l of [...listeners]) l(meta);
  }

  function serial<T>(op: () => Promise<T>): Promise<T> {
    const run = queue.then(op, op);
    queue = run.catch(() => undefined);
    return run;
  }

  /** Applies the books after an operation: the payout state first, then the meta. */
  async function adopt(reply: BooksReply, before: string): Promise<void> {
    const member = members.currentMember();
    if (reply.payout !== before) await payout.replace(reply.payout);
    // A member switch meanwhile brings that member's own books; these were the previous member's.
    if (members.currentMember() !== member) return;
    store(reply);
    set(reply.meta);
    if (reply.changed) for (const l of [...changeListeners]) l();
  }

  function operate(command: string, args: Record<string, unknown>): Promise<void> {
    return serial(async () => {
      const before = payout.text();
      await adopt(callValue<BooksReply>(command, { meta, payout: before, ...args }), before);
    });
  }

  const workspaces = {
    get meta(): WorkspaceMeta {
      return meta;
    },
    /** The active entry (the first when the meta names none of its own). */
    get active(): WorkspaceEntry {
      return meta.list.find((w) => w.id === meta.active) ?? meta.list[0];
    },
    subscribe(listener: (m: WorkspaceMeta) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Called after every change of the books made here (not after a member switch). */
    onChange(listener: () => void): () => void {
      changeListeners.add(listener);
      return () => changeListeners.delete(listener);
    },

    switchTo: (id: string) => operate('workspaces.switch', { id }),
    add: (name: string) => operate('workspaces.add', { name, now: now(), random: random() }),
    rename: (id: string, name: string) => operate('workspaces.rename', { id, name }),
    remove: (id: string) => operate('workspaces.remove', { id }),

    /** Every workspace in one text, the active one's current state included. */
    bundle(): string {
      return callValue<{ bundle: string }>('workspaces.bundle', { meta, payout: payout.text() }).bundle;
    },

    /** The workspaces a bundle holds, or why it cannot be read. */
    readBundle(bundle: string): { names: string[] } | { error: string } {
      const reply = call<{ names: string[] }>('workspaces.fromBundle', { bundle });
      return reply.ok ? { names: reply.value.names } : { error: reply.error };
    },

    /** Replaces every workspace with the bundle's. */
    applyBundle(bundle: string): Promise<void> {
      return serial(async () => {
        const reply = call<BooksReply>('workspaces.fromBundle', { bundle });
        if (!reply.ok) throw new Error(reply.error);
        await adopt(reply.value, payout.text());
      });
    },

    /**
     * Follows a member switch after the settle context did: "load" reads the
     * member's meta, "reset" goes back to the default one, "keep" saves the
     * window's workspaces under the member. Only "keep" writes. Also called
     * with "load" when another window wrote the member's meta.
     */
    memberSwitched(result: SwitchResult): Promise<void> {
      return serial(async () => {
        if (result === 'none') return;
        const reply = callValue<BooksReply>('workspaces.read', {
          meta: result === 'load' ? (members.readScoped(WORKSPACES_KEY) ?? '') : result === 'keep' ? meta : '',
          payout: '',
        });
        if (result === 'keep') store(reply);
        set(reply.meta);
      });
    },

    /** The books as the vault sees them: every workspace as one bundle. */
    bundled(): BundledBooks {
      return {
        text: () => workspaces.bundle(),
        apply: (bundle) => workspaces.applyBundle(bundle),
        onEdit: (listener) => workspaces.onChange(listener),
      };
    },
  };
  return workspaces;
}

export type WorkspaceStore = ReturnType<typeof createWorkspaceStore>;
