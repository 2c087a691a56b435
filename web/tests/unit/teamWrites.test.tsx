// The team's recent saves in the account sheet: who saved, when and which
// revision, newest first as the service gives them; empty, refused and
// over-long answers.
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import type { TeamController, TeamWrite } from '../../src/cloud/teamController';
import { TeamWritesList, WRITES_SHOWN } from '../../src/cloud/screens/TeamWritesList';
import { teamTime } from '../../src/cloud/screens/teamDates';
import { loadTestCore } from './coreSetup';
import { useMountPoint } from './mountPoint';

const page = useMountPoint();
beforeAll(() => loadTestCore());

// Local noon, so the shown day is the same in every time zone.
const at = (day: number, minute = 5) => new Date(2027, 0, day, 12, minute).toISOString();
const write = (rev: number, email = 'staff@crew.kr', day = 3): TeamWrite => ({ email, at: at(day), rev });

async function shown(answer: Awaited<ReturnType<TeamController['teamWrites']>>) {
  const teamWrites = vi.fn(async () => answer);
  const teams = { teamWrites } as unknown as TeamController;
  await page.mount(<TeamWritesList teams={teams} teamId="t1" freshness="1|" />);
  await new Promise((r) => setTimeout(r, 0));
  return teamWrites;
}

const lines = () => [...page.root.querySelectorAll('.team-writes li')].map((li) => li.textContent);

describe('the team\'s recent saves', () => {
  it('lists each save as e-mail, time and revision, newest first, under a labelled heading', async () => {
    await shown([write(12, 'staff@crew.kr', 3), write(11, 'owner@crew.kr', 2)]);
    expect(lines()).toEqual(['staff@crew.kr 1월 3일 12:05 · 12번째 저장', 'owner@crew.kr 1월 2일 12:05 · 11번째 저장']);
    const list = page.root.querySelector('ul.team-writes')!;
    expect(page.root.querySelector(`#${list.getAttribute('aria-labelledby')}`)?.textContent).toBe('최근 저장');
  });

  it('asks again when a save lands or the sheet opens again, not on every redraw', async () => {
    const teams = { teamWrites: vi.fn(async () => [write(1)]) } as unknown as TeamController;
    const list = (freshness: string) => <TeamWritesList teams={teams} teamId="t1" freshness={freshness} />;
    await page.mount(list('1|'));
    await act(() => render(list('1|'), page.root));
    expect(teams.teamWrites).toHaveBeenCalledTimes(1);
    await act(() => render(list('1|2027-01-03T03:05:00.000Z'), page.root));
    expect(teams.teamWrites).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['no saves in the week', [], '최근 저장최근 7일 동안 팀에 저장한 사람이 없어요.'],
    ['a refusal', { error: '팀 기록을 불러오지 못했어요. (network down)' }, '팀 기록을 불러오지 못했어요. (network down)'],
    ['no open team', null, ''],
  ] as const)('%s', async (_name, answer, text) => {
    await shown(answer as Awaited<ReturnType<TeamController['teamWrites']>>);
    expect(page.root.textContent).toBe(text);
    expect(page.root.querySelector('[role="alert"]') !== null).toBe(typeof answer === 'object' && answer !== null && 'error' in answer);
  });

  it(`shows the newest ${WRITES_SHOWN} of a busy week and says the rest are left out`, async () => {
    await shown(Array.from({ length: 25 }, (_, i) => write(100 - i)));
    expect(lines()).toHaveLength(WRITES_SHOWN);
    expect(lines()[0]).toContain('100번째 저장');
    expect(page.root.textContent).toContain('그보다 앞의 저장은 줄여서 안 보여요.');
  });

  it('an unreadable time is shown as given', () => {
    expect(teamTime('not a time')).toBe('not a time');
  });
});
