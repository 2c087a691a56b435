// Rank prizes: one amount per rank label the file uses, a list for other
// labels, and, when prizes exist, a table to give rankless BJs their rank per round.
import type { Line } from '../sessionTypes';
import { LineListEditor } from '../widgets/LineListEditor';
import { WonField } from '../widgets/WonField';
import { payableRows, Refusal, useEdit, type EditorProps } from './editorKit';
import { fileRankLabels, inRankOrder, rankNeeds, withPrize } from './rankPrizes';

export function RanksEditor({ ctx, snap }: EditorProps) {
  const { refusal, edit } = useEdit(ctx);
  const prizes = snap.state.config.rankPrizes;
  const computed = snap.computed;
  const fileRanks = computed?.fileRanks;
  const fileLabels = fileRankLabels(fileRanks);
  const setPrizes = (rankPrizes: Line[]) => edit('setSeasonConfig', { patch: { rankPrizes } });
  const inFile = (p: Line) => fileLabels.includes(p.label.trim());
  const others = prizes.filter((p) => !inFile(p));
  const manual = snap.view?.manualRanks ?? {};

  const hasPrize = prizes.some((p) => p.amount > 0);
  const needs = hasPrize
    ? rankNeeds(computed?.rounds ?? [], payableRows(snap).map((r) => r.name), fileRanks, computed?.roundBjs)
    : null;
  const choices = inRankOrder([...fileLabels, ...prizes.map((p) => p.label)]);

  return (
    <div class="editor ranks-editor">
      {fileLabels.length > 0 && (
        <ul class="rank-prizes">
          {fileLabels.map((label) => (
            <li key={label}>
              <WonField
                label={label}
                ariaLabel={`${label} 상금`}
                value={prizes.find((p) => p.label.trim() === label)?.amount ?? 0}
                onChange={(amount) => setPrizes(withPrize(prizes, label, amount))}
              />
            </li>
          ))}
        </ul>
      )}
      <LineListEditor
        title={fileLabels.length ? '파일에 없는 직급' : '직급 상금'}
        lines={others}
        onChange={(lines) => setPrizes([...prizes.filter(inFile), ...lines])}
        addLabel="직급 추가"
        placeholder="예: 실장, 대리"
        total="none"
      />
      {needs && needs.rounds.length > 0 && (
        <section class="round-ranks" aria-label={`${needs.rounds.join(', ')} 직급을 골라 주세요`}>
          <h3>{`${needs.rounds.join(', ')} 직급을 골라 주세요`}</h3>
          <p class="hint">이름 앞에 직급이 없는 BJ만 골라요. 파일에 적힌 직급은 그대로 써요. 방송 끝날 때 직급표를 보고 골라 주세요.</p>
          <div class="table-scroll">
            <table>
              <thead>
                <tr>
                  <th scope="col">BJ</th>
                  {needs.rounds.map((round) => (
                    <th scope="col" key={round}>
                      {round}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {needs.bjs.map((bj) => (
                  <tr key={bj}>
                    <th scope="row">{bj}</th>
                    {needs.rounds.map((round) => (
                      <td key={round}>
                        {needs.needs.get(round)!.has(bj) ? (
                          <select
                            aria-label={`${bj} ${round} 직급`}
                            value={manual[round]?.[bj] ?? ''}
                            onChange={(e) => edit('setRank', { round, bj, label: (e.currentTarget as HTMLSelectElement).value })}
                          >
                            <option value="">직급 없음</option>
                            {choices.map((c) => (
                              <option key={c} value={c}>
                                {c}
                              </option>
                            ))}
                          </select>
                        ) : (
                          (fileRanks?.[round]?.[bj] ?? '출연 없음')
                        )}
                      </td>
                    ))}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      )}
      <Refusal text={refusal} />
    </div>
  );
}
