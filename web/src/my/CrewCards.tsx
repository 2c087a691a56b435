// The "내 크루 관리" tab: one card per workspace with its summary and actions.
import { useState } from 'preact/hooks';
import { RemoveConfirm } from '../cloud/screens/RemoveConfirm';
import { Alert, useOperation } from '../cloud/screens/useOperation';
import type { WorkspaceStore } from '../cloud/workspaceStore';
import type { Crew } from './crews';

function removeQuestion(crew: Crew): string {
  return `${crew.name} 크루를 지우면 요율 · 계좌 · 엔터 · 시즌 확정 기록이 함께 지워져요${crew.active ? '. 다른 크루가 열려요' : ''}`;
}

function Badge({ text, tone }: { text: string; tone?: string }) {
  if (!text) return null;
  return <span class={tone ? `badge tone-${tone}` : 'badge'}>{text}</span>;
}

function CrewCard(props: {
  crew: Crew;
  store: WorkspaceStore;
  removable: boolean;
  onMonitor: () => void;
  onSettle: () => void;
}) {
  const { crew, store } = props;
  const [asking, setAsking] = useState(false);
  const { busy, message, run } = useOperation();
  const s = crew.summary;
  const headingId = `crew-${crew.id}-name`;
  return (
    <li class={crew.active ? 'crew-card active' : 'crew-card'}>
      <h3 id={headingId}>
        {crew.name}
        {crew.active && <Badge text="지금 연 크루" tone="ok" />}
      </h3>
      {s ? (
        <>
          <p class="crew-platform">{s.text.platformSeason}</p>
          <dl class="crew-figures">
            <div>
              <dt>BJ</dt>
              <dd>
                {s.text.bjs}
                <Badge text={s.text.noAccount} tone="warn" />
                <Badge text={s.text.noRate} tone="warn" />
              </dd>
            </div>
            <div>
              <dt>다음 지급일</dt>
              <dd>
                {s.text.nextPay}
                {s.nextPay && <Badge text={s.nextPay.deadline} tone={s.nextPay.tone || undefined} />}
              </dd>
            </div>
            <div>
              <dt>최근 확정</dt>
              <dd>{s.text.lastFinal}</dd>
            </div>
            <div>
              <dt>엔터 링크</dt>
              <dd>
                {s.text.links}
                <Badge text={s.text.soonLinks} tone="warn" />
              </dd>
            </div>
          </dl>
        </>
      ) : (
        <p class="alert">{crew.problem}</p>
      )}
      <div class="crew-actions">
        <button type="button" aria-label={`${crew.name} BJ 모니터링`} onClick={props.onMonitor}>
          BJ 모니터링
        </button>
        {props.removable && (
          <button type="button" class="danger" aria-label={`${crew.name} 지우기`} onClick={() => setAsking(true)} disabled={busy}>
            지우기
          </button>
        )}
        <button
          type="button"
          class="primary"
          aria-label={`이 크루로 정산 · ${crew.name}`}
          disabled={busy}
          onClick={() =>
            void run(async () => {
              await store.switchTo(crew.id);
              props.onSettle();
              return null;
            })
          }
        >
          이 크루로 정산
        </button>
      </div>
      {asking && (
        <RemoveConfirm
          id={`${headingId}-question`}
          question={removeQuestion(crew)}
          busy={busy}
          onCancel={() => setAsking(false)}
          onRemove={() =>
            void run(async () => {
              await store.remove(crew.id);
              setAsking(false);
              return null;
            })
          }
        />
      )}
      <Alert text={message} />
    </li>
  );
}

export function CrewCards(props: {
  crews: Crew[];
  store: WorkspaceStore;
  onWorkspaces: () => void;
  onMonitor: (id: string) => void;
  onSettle: () => void;
}) {
  const { crews } = props;
  return (
    <>
      <div class="crews-head">
        <h2>크루 · 작업공간 {crews.length}</h2>
        <button type="button" onClick={props.onWorkspaces} aria-haspopup="dialog">
          크루 추가 · 관리
        </button>
      </div>
      <ul class="crew-cards">
        {crews.map((crew) => (
          <CrewCard
            key={crew.id}
            crew={crew}
            store={props.store}
            removable={crews.length > 1}
            onMonitor={() => props.onMonitor(crew.id)}
            onSettle={props.onSettle}
          />
        ))}
      </ul>
    </>
  );
}
