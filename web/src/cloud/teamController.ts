// The account's team: opening it in place of the vault (shared part with the
// team key, private part with the second key for owners and managers), the
// team pusher that keeps both saved, and every team operation. The vault
// controller hands over what it owns through the host; the core fixes the
// formats, WebCrypto seals and wraps. Raw team keys stay in memory only.
import { JOIN_STORAGE_KEY } from '../app/startup';
import { call } from '../core/core';
import { BackendError } from './authClient';
import { createAutosaver, type Autosaver, type SaverStatus, type UpdateResult } from './autosaver';
import { failText } from './failText';
import { syncDecision } from './syncDecision';
import { clearSyncMarks, readSyncMarks, writeDirtyBase } from './syncMarks';
import { createTeamPusher, teamStatus, type TeamParts, type TeamPusher } from './teamPusher';
import { invitationLink, newInvitation, readInvitation } from './teamCrypto';
import { aesKey, openText, randomBytes, sealBytes, sealText, toBase64, unwrapRaw } from './webCrypto';

export type TeamRole = 'owner' | 'manager' | 'staff';

export const ROLE_LABELS: Record<TeamRole, string> = { owner: '대표', manager: '관리자', staff: '실무자' };

export interface TeamRef {
  id: string;
  role: TeamRole;
}

export const KEYS_DO_NOT_OPEN = '팀 열쇠를 열지 못했어요(보관함을 새로 만들면 생겨요)';
export const PARKED_BACK = '팀에서 빠져서 팀에 들어가기 전 설정으로 돌아왔어요';
const NO_TEAM = '팀이 없어요';

export interface Membership {
  team_id: string;
  role: TeamRole;
  team_key: string;
  private_key: string | null;
}

interface TeamRow {
  id: string;
  rev: number;
  format: unknown;
  team_ciphertext: string;
  updated_at: string;
}

interface PrivateRow {
  team_id: string;
  rev: number;
  ciphertext: string;
  updated_at: string;
}

export interface TeamMember {
  user_id: string;
  role: TeamRole;
  email: string;
  joined_at: string;
}

export interface SentInvite {
  id: string;
  email: string;
  role: TeamRole;
  created_at: string;
  expires_at: string;
}

export interface IncomingInvite {
  id: string;
  role: TeamRole;
  owner_email: string;
  expires_at: string;
  team_key: string;
  private_key: string | null;
}

export interface TeamWrite {
  email: string;
  at: string;
  rev: number;
}

/** What the vault controller lends the team: its account, key, record, books and saver slot. */
export interface VaultHost {
  accountId(): string | null;
  /** Throws when the account that started an operation is gone. */
  still(id: string): void;
  request<T>(path: string, body: unknown): Promise<T>;
  storage: Storage | null;
  webOrigin(): string;
  vaultKey(): CryptoKey | null;
  phaseReady(): boolean;
  localBundle(): string;
  /** Applies a bundle to the books as the server's content. */
  applyBundle(bundle: string): Promise<void>;
  /** Stops the running saver and puts this one in its place, the phase ready with the status. */
  useSaver(saver: Autosaver, status: SaverStatus): void;
  /** Reports a status of the running saver (ignored once it was replaced). */
  reportStatus(saver: Autosaver, status: SaverStatus): void;
  /** The running saver's dirty base, for flushing. */
  setDirty(saver: Autosaver, base: number | null): void;
  stopSaver(): void;
  setTeam(team: TeamRef | null, lostTeam: TeamRef | null): void;
  setNotice(text: string | null): void;
  /** Seals the current bundle into the vault as the pre-team settings (format 2). */
  park(): Promise<string | null>;
  /** Reads the vault record again and opens it forced: the team when there is one, else the vault. */
  reopen(): Promise<string | null>;
}

interface OpenTeam {
  ref: TeamRef;
  teamRaw: Uint8Array<ArrayBuffer>;
  privateRaw: Uint8Array<ArrayBuffer> | null;
  teamKey: CryptoKey;
  privateKey: CryptoKey | null;
}

/** A reading of the team the vault turns into `load-failed`. */
export class TeamLoadFailed extends Error {}

export type TeamOpening = 'none' | 'opened' | 'lost';

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

function first<T>(rows: T[]): T | null {
  return rows[0] ?? null;
}

export function splitBundle(bundle: string): TeamParts {
  const split = call<TeamParts>('cloud.teamSplit', { bundle });
  if (!split.ok) throw new Error(split.error);
  return split.value;
}

export function createTeamController(host: VaultHost) {
  let open: OpenTeam | null = null;
  let lost: TeamRef | null = null;

  function forget(): void {
    open?.teamRaw.fill(0);
    open?.privateRaw?.fill(0);
    open = null;
    lost = null;
  }

  function setTeam(next: OpenTeam | null, lostTeam: TeamRef | null): void {
    if (open && open !== next) {
      open.teamRaw.fill(0);
      open.privateRaw?.fill(0);
    }
    open = next;
    lost = lostTeam;
    host.setTeam(next?.ref ?? null, lostTeam);
  }

  const rpc = <T>(name: string, body: unknown = {}) => host.request<T>(`/api/rpc/${name}`, body);
  const db = <T>(table: string, op: string, body: unknown) => host.request<T>(`/api/db/${table}/${op}`, body);

  async function membership(): Promise<Membership | null> {
    return first(await rpc<Membership[]>('my_team_membership'));
  }

  function saverFor(
    rev: number,
    lastSaved: string,
    key: CryptoKey,
    write: (rev: number, c: string) => Promise<UpdateResult>,
    report: (s: SaverStatus) => void,
    onDirty?: (base: number | null) => void,
  ): Autosaver {
    return createAutosaver({
      rev,
      lastSaved,
      seal: (text) => sealText(key, text),
      update: async (expected, ciphertext) => {
        try {
          return await write(expected, ciphertext);
        } catch (e) {
          return { kind: 'error', error: messageOf(e) };
        }
      },
      onStatus: report,
      onDirty,
    });
  }

  /**
   * Opens the account's team with the vault key instead of the vault itself.
   * 'none': no membership; 'lost': its keys do not open under this vault key.
   */
  async function openTeam(id: string, vaultKey: CryptoKey, force: boolean): Promise<TeamOpening> {
    let m: Membership | null;
    try {
      m = await membership();
    } catch (e) {
      throw new TeamLoadFailed(messageOf(e));
    }
    host.still(id);
    if (!m) {
      setTeam(null, null);
      return 'none';
    }
    const ref: TeamRef = { id: m.team_id, role: m.role };
    const teamRaw = await unwrapRaw(vaultKey, m.team_key);
    const privateRaw = m.private_key ? await unwrapRaw(vaultKey, m.private_key) : null;
    host.still(id);
    if (!teamRaw || (m.private_key && !privateRaw)) {
      setTeam(null, ref);
      return 'lost';
    }
    let row: TeamRow | null;
    let privateRow: PrivateRow | null = null;
    try {
      row = first(await db<TeamRow[]>('teams', 'select', { id: ref.id }));
      if (!row) throw new TeamLoadFailed('팀을 찾지 못했어요');
      if (privateRaw) {
        privateRow = first(await db<PrivateRow[]>('team_private', 'select', { team_id: ref.id }));
        if (!privateRow) throw new TeamLoadFailed('대표 전용 내용을 찾지 못했어요');
      }
    } catch (e) {
      if (e instanceof TeamLoadFailed) throw e;
      throw new TeamLoadFailed(messageOf(e));
    }
    host.still(id);
    const teamKey = await aesKey(teamRaw);
    const privateKey = privateRaw ? await aesKey(privateRaw) : null;
    const shared = await openText(teamKey, row.team_ciphertext);
    const privateText = privateRow && privateKey ? await openText(privateKey, privateRow.ciphertext) : null;
    host.still(id);
    if (shared === null || (privateRow && privateText === null)) throw new Error('암호문을 풀지 못했어요');
    const joined = call<{ bundle: string; payout: string }>('cloud.teamJoin', { format: row.format, shared, private: privateText });
    if (!joined.ok) throw new Error(joined.error);

    const localText = host.localBundle();
    const marks = readSyncMarks(host.storage, id, ref.id);
    const decision = syncDecision({ ...marks, localText, serverText: joined.value.bundle, serverRev: row.rev, force });
    let lastShared = shared;
    let lastPrivate = privateText ?? '';
    if (decision === 'take-server') {
      await host.applyBundle(joined.value.bundle);
      host.still(id);
      clearSyncMarks(host.storage, id, ref.id);
      // The books may write the content back in their own form: that is no change.
      const again = splitBundle(host.localBundle());
      lastShared = again.shared;
      if (privateText !== null) lastPrivate = again.private;
    }

    const teamId = ref.id;
    const initialTeam: SaverStatus = { kind: 'saved', at: row.updated_at };
    const initialPrivate: SaverStatus | null = privateRow ? { kind: 'saved', at: privateRow.updated_at } : null;
    let pusher: TeamPusher | null = null;
    let teamKind: SaverStatus['kind'] = initialTeam.kind;
    const status = teamStatus((s) => pusher && host.reportStatus(pusher, s), initialTeam, initialPrivate);
    const teamSaver = saverFor(
      row.rev,
      lastShared,
      teamKey,
      async (rev, ciphertext) => {
        const done = first(await db<TeamRow[]>('teams', 'update', { id: teamId, rev, team_ciphertext: ciphertext }));
        return done ? { kind: 'saved', rev: done.rev, updatedAt: done.updated_at } : { kind: 'conflict' };
      },
      (s) => {
        teamKind = s.kind;
        status.team(s);
      },
      // Only the shared part keeps a dirty base. In a conflict the stored base
      // stays the one the unsaved work began on, so the next opening asks again.
      (base) => {
        if (!pusher) return;
        host.setDirty(pusher, base);
        if (base !== null && teamKind === 'conflict') return;
        if (host.accountId() === id) writeDirtyBase(host.storage, id, teamId, base);
      },
    );
    const privateSaver =
      privateRow && privateKey
        ? saverFor(
            privateRow.rev,
            lastPrivate,
            privateKey,
            async (rev, ciphertext) => {
              const done = first(await db<PrivateRow[]>('team_private', 'update', { team_id: teamId, rev, ciphertext }));
              return done ? { kind: 'saved', rev: done.rev, updatedAt: done.updated_at } : { kind: 'conflict' };
            },
            (s) => status.private(s),
          )
        : null;
    pusher = createTeamPusher({ team: teamSaver, private: privateSaver, split: splitBundle, onSplitError: (error) => status.team({ kind: 'error', error }) });
    setTeam({ ref, teamRaw, privateRaw, teamKey, privateKey }, null);
    host.useSaver(pusher, status.current);
    if (decision === 'push-local') pusher.pushNow(localText);
    else if (decision === 'conflict') pusher.halt();
    return 'opened';
  }

  /** Runs an operation of the signed-in account; thrown failures become its prefix sentence. */
  async function guarded<T>(prefix: string, op: (id: string) => Promise<T>): Promise<T | string> {
    const id = host.accountId();
    if (!id) return '로그인이 풀렸어요. 다시 로그인해 주세요';
    try {
      return await op(id);
    } catch (e) {
      if (host.accountId() !== id) return '로그인한 계정이 바뀌었어요';
      return failText(prefix, messageOf(e));
    }
  }

  async function rowsOrError<T>(prefix: string, request: () => Promise<T[]>, none: string): Promise<string | null> {
    let rows: T[];
    try {
      rows = await request();
    } catch (e) {
      return failText(prefix, messageOf(e));
    }
    return rows.length ? null : failText(prefix, none);
  }

  /** Parks, then reopens; the reopening's message wins over the parking's. */
  async function parkAndReopen(parkFailedPrefix: string): Promise<string | null> {
    const parked = await host.park();
    const reopened = await host.reopen();
    if (reopened) return reopened;
    return parked ? failText(parkFailedPrefix, parked) : null;
  }

  return {
    openTeam,
    forget,
    get team(): TeamRef | null {
      return open?.ref ?? null;
    },
    get lostTeam(): TeamRef | null {
      return lost;
    },

    createTeam(): Promise<string | null> {
      return guarded('팀을 만들지 못했어요.', async (id) => {
        const vaultKey = host.vaultKey();
        if (!host.phaseReady() || !vaultKey || open) return '보관함을 연 뒤 만들 수 있어요';
        if (lost) return '먼저 지금 팀을 지우거나 나와 주세요';
        const parts = splitBundle(host.localBundle());
        const teamRaw = randomBytes(32);
        const privateRaw = randomBytes(32);
        const teamKey = await aesKey(teamRaw);
        const privateKey = await aesKey(privateRaw);
        const body = {
          p_format: 1,
          p_team_ciphertext: await sealText(teamKey, parts.shared),
          p_private_ciphertext: await sealText(privateKey, parts.private),
          p_team_key: await sealBytes(vaultKey, teamRaw),
          p_private_key: await sealBytes(vaultKey, privateRaw),
        };
        teamRaw.fill(0);
        privateRaw.fill(0);
        host.still(id);
        try {
          await rpc('create_team', body);
        } catch (e) {
          if (e instanceof BackendError && e.code === '23505') return '이미 팀에 들어가 있어요. 다시 열어 주세요';
          return failText('팀을 만들지 못했어요.', messageOf(e));
        }
        host.still(id);
        return parkAndReopen('팀은 만들었어요. 다만 팀 전 설정을 남기지 못했어요.');
      }) as Promise<string | null>;
    },

    async inviteMember(email: string, role: 'staff' | 'manager'): Promise<{ link: string; code: string; expiresAt: string } | { error: string }> {
      const result = await guarded('초대를 만들지 못했어요.', async () => {
        if (!open || open.ref.role !== 'owner') return { error: '대표만 초대할 수 있어요' };
        if (role === 'manager' && !open.privateRaw) return { error: '대표 열쇠가 없어 관리자로 초대할 수 없어요' };
        const team = open;
        const invitation = await newInvitation(toBase64(randomBytes(17)));
        const body: Record<string, unknown> = {
          team_id: team.ref.id,
          email: email.trim().toLowerCase(),
          role,
          team_key: await sealBytes(invitation.key, team.teamRaw),
          proof: invitation.proof,
        };
        if (role === 'manager' && team.privateRaw) body.private_key = await sealBytes(invitation.key, team.privateRaw);
        let made: SentInvite | null;
        try {
          made = first(await db<SentInvite[]>('team_invites', 'insert', body));
        } catch (e) {
          return { error: failText('초대를 만들지 못했어요.', messageOf(e)) };
        }
        if (!made) return { error: failText('초대를 만들지 못했어요.', '대표만 초대할 수 있어요') };
        return { link: invitationLink(host.webOrigin(), made.id, invitation.normalised), code: invitation.code, expiresAt: made.expires_at };
      });
      return typeof result === 'string' ? { error: result } : result;
    },

    async teamRoster(): Promise<{ members: TeamMember[]; invites: SentInvite[] } | { error: string }> {
      const team = open?.ref ?? lost;
      if (!team) return { error: NO_TEAM };
      let members: TeamMember[];
      try {
        members = await db<TeamMember[]>('team_members', 'select', { team_id: team.id });
      } catch (e) {
        return { error: failText('명단을 불러오지 못했어요.', messageOf(e)) };
      }
      if (team.role !== 'owner') return { members, invites: [] };
      try {
        return { members, invites: await db<SentInvite[]>('team_invites', 'select', { team_id: team.id }) };
      } catch (e) {
        return { error: failText('보낸 초대를 불러오지 못했어요.', messageOf(e)) };
      }
    },

    cancelInvite(inviteId: string): Promise<string | null> {
      return rowsOrError('초대를 거두지 못했어요.', () => db<unknown[]>('team_invites', 'delete', { id: inviteId }), '이미 받았거나 없는 초대예요');
    },

    demote(userId: string): Promise<string | null> {
      if (!open) return Promise.resolve(NO_TEAM);
      const teamId = open.ref.id;
      return rowsOrError('역할을 바꾸지 못했어요.', () => db<unknown[]>('team_members', 'update', { team_id: teamId, user_id: userId, role: 'staff' }), '바꿀 수 있는 사람이 아니에요');
    },

    removeFromTeam(userId: string): Promise<string | null> {
      if (!open) return Promise.resolve(NO_TEAM);
      const teamId = open.ref.id;
      return rowsOrError('내보내지 못했어요.', () => db<unknown[]>('team_members', 'delete', { team_id: teamId, user_id: userId }), '내보낼 수 있는 사람이 아니에요');
    },

    async incomingInvites(): Promise<IncomingInvite[] | { error: string }> {
      try {
        return await rpc<IncomingInvite[]>('my_team_invites');
      } catch (e) {
        return { error: failText('초대를 불러오지 못했어요.', messageOf(e)) };
      }
    },

    joinTeam(inviteId: string, typedCode: string): Promise<string | null> {
      return guarded('팀에 들어가지 못했어요.', async (id) => {
        const vaultKey = host.vaultKey();
        if (!host.phaseReady() || !vaultKey || open) return '보관함을 연 뒤 들어갈 수 있어요';
        let invites: IncomingInvite[];
        try {
          invites = await rpc<IncomingInvite[]>('my_team_invites');
        } catch (e) {
          return failText('초대를 불러오지 못했어요.', messageOf(e));
        }
        host.still(id);
        const invite = invites.find((i) => i.id === inviteId);
        if (!invite)
          return '이 계정(이메일)으로 온 초대가 없어요. 초대받은 이메일로 로그인했는지, 기간(7일)이 지나지 않았는지 확인해 주세요';
        const invitation = await readInvitation(typedCode);
        const teamRaw = invitation ? await unwrapRaw(invitation.key, invite.team_key) : null;
        const privateRaw = invitation && invite.private_key ? await unwrapRaw(invitation.key, invite.private_key) : null;
        if (!invitation || !teamRaw || (invite.private_key && !privateRaw)) return '초대 코드가 맞지 않아요';
        const body: Record<string, unknown> = { p_id: invite.id, p_proof: invitation.proof, p_team_key: await sealBytes(vaultKey, teamRaw) };
        if (privateRaw) body.p_private_key = await sealBytes(vaultKey, privateRaw);
        teamRaw.fill(0);
        privateRaw?.fill(0);
        host.still(id);
        try {
          await rpc('accept_team_invite', body);
        } catch (e) {
          if (e instanceof BackendError && e.code === '23505') return '이미 다른 팀에 들어가 있어요. 그 팀에서 나온 뒤 받아 주세요';
          return failText('팀에 들어가지 못했어요.', messageOf(e));
        }
        host.still(id);
        clearPendingInvite();
        return parkAndReopen('팀에 들어갔어요. 다만 팀 전 설정을 남기지 못했어요.');
      }) as Promise<string | null>;
    },

    leaveTeam(): Promise<string | null> {
      return guarded('나가지 못했어요.', async (id) => {
        const team = open?.ref ?? lost;
        if (!team) return NO_TEAM;
        host.stopSaver();
        let failed: string | null = null;
        try {
          await db('team_members', 'delete', { team_id: team.id, user_id: id });
        } catch (e) {
          failed = failText('나가지 못했어요.', messageOf(e));
        }
        host.still(id);
        const reopened = await host.reopen();
        return failed ?? reopened;
      }) as Promise<string | null>;
    },

    deleteTeam(): Promise<string | null> {
      return guarded('팀을 지우지 못했어요.', async (id) => {
        const team = open?.ref ?? lost;
        if (!team || team.role !== 'owner') return '대표만 팀을 지울 수 있어요';
        // A lost team's content cannot be opened: only the vault's own settings are there to keep.
        if (open) {
          const parked = await host.park();
          if (parked) {
            await host.reopen();
            return failText('팀을 지우지 못했어요(지금 설정을 먼저 남기지 못함).', parked);
          }
        } else host.stopSaver();
        host.still(id);
        const refused = await rowsOrError('팀을 지우지 못했어요.', () => db<unknown[]>('teams', 'delete', { id: team.id }), '팀을 지울 수 있는 사람이 아니에요');
        const reopened = await host.reopen();
        host.setNotice(null);
        return refused ?? reopened;
      }) as Promise<string | null>;
    },

    async teamWrites(since: string): Promise<TeamWrite[] | null | { error: string }> {
      if (!open) return null;
      try {
        return await db<TeamWrite[]>('team_writes', 'select', { team_id: open.ref.id, since });
      } catch (e) {
        return { error: failText('팀 기록을 불러오지 못했어요.', messageOf(e)) };
      }
    },

    /** "이 기기 것으로 덮어쓰기" in a team: both parts written at the server's current revisions. */
    keepMine(): Promise<string | null> {
      return guarded('계정 보관함을 열지 못했어요. 다른 기기에서 새로 만들었다면 로그아웃 뒤 다시 로그인해 주세요.', async (id) => {
        const team = open;
        if (!team || !host.vaultKey()) return '로그인이 풀렸어요';
        const parts = splitBundle(host.localBundle());
        const row = first(await db<TeamRow[]>('teams', 'select', { id: team.ref.id }));
        host.still(id);
        if (!row) return '팀을 찾지 못했어요';
        const written = first(await db<TeamRow[]>('teams', 'update', { id: team.ref.id, rev: row.rev, team_ciphertext: await sealText(team.teamKey, parts.shared) }));
        host.still(id);
        if (!written) return '또 바뀌었어요. 다시 해 주세요';
        if (team.privateKey) {
          const privateRow = first(await db<PrivateRow[]>('team_private', 'select', { team_id: team.ref.id }));
          host.still(id);
          if (!privateRow) return '대표 전용 내용을 찾지 못했어요';
          const done = first(
            await db<PrivateRow[]>('team_private', 'update', { team_id: team.ref.id, rev: privateRow.rev, ciphertext: await sealText(team.privateKey, parts.private) }),
          );
          host.still(id);
          if (!done) return '또 바뀌었어요. 다시 해 주세요';
        }
        clearSyncMarks(host.storage, id, team.ref.id);
        return host.reopen();
      }) as Promise<string | null>;
    },
  };
}

export type TeamController = ReturnType<typeof createTeamController>;

// The invitation a link brought, waiting in this window's session storage.
const PENDING_KEY = JOIN_STORAGE_KEY;

export interface PendingInvite {
  id: string;
  code: string;
}

export function readPendingInvite(storage: Storage | null = globalThis.sessionStorage ?? null): PendingInvite | null {
  try {
    const value = JSON.parse(storage?.getItem(PENDING_KEY) ?? 'null') as PendingInvite | null;
    return value && typeof value.id === 'string' && typeof value.code === 'string' ? value : null;
  } catch {
    return null;
  }
}

export function clearPendingInvite(storage: Storage | null = globalThis.sessionStorage ?? null): void {
  try {
    storage?.removeItem(PENDING_KEY);
  } catch {
    // Session storage refused: the invitation simply stays offered.
  }
}
