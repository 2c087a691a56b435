// The round and performer chips: which rounds and which performers enter
// this calculation. Each chip carries the choice it leads to, so the page
// only sends it; a chip that would leave nothing chosen carries none.
#include <algorithm>

#include "core/engine/arith.h"
#include "core/format/korean.h"
#include "core/import/rounds.h"
#include "core/overview/parts.h"

namespace tb::overview {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// With fewer than two rounds there is nothing to choose, so no chips are made.
Json roundChipsOf(const OverviewInputs& in) {
  if (!in.fi || in.fi->rounds.size() < 2) return nullptr;
  const auto& all = in.fi->rounds;
  // Rebuilt from the file's rounds, which keeps their order and drops selected rounds the file
  // does not have. No selection at all means every round.
  std::vector<std::string> chosen;
  for (const auto& r : all)
    if (!in.selectedRounds || contains(*in.selectedRounds, r)) chosen.push_back(r);
  const bool every = chosen.size() == all.size();
  Json chips = Json::array();
  for (const auto& round : all) {
    std::string label = import::normaliseRound(round);
    if (const auto* date = in.fi->roundDates.find(round); date && !date->empty()) label += " · " + format::shortDate(*date);
    const bool selected = contains(chosen, round);
    Json next = nullptr;
    bool locked = false;
    if (selected && chosen.size() == 1) {
      locked = true;  // the last selected round stays
    } else {
      std::vector<std::string> list;
      // Flips this round and keeps the others: of rounds 1, 2, 3 with 1 and 2 chosen, the chip of
      // 2 leads to [1].
      for (const auto& r : all)
        if ((r == round) != contains(chosen, r)) list.push_back(r);
      // Choosing every round is sent as null, the same as no selection. The locked flag tells this
      // null from that of the last selected round.
      if (list.size() != all.size()) next = list;
    }
    chips.push_back(Json{{"id", round}, {"label", label}, {"selected", selected}, {"locked", locked}, {"next", next}});
  }
  return Json{{"heading", "계산할 회차"},
              {"count", every ? "전체 " + countText(int64_t(all.size())) + "회차"
                              : countText(int64_t(chosen.size())) + "/" + countText(int64_t(all.size())) + "회차만 계산 중"},
              {"all", Json{{"label", "전체"}, {"selected", every}}},
              {"chips", chips}};
}

Json performerChipsOf(const OverviewInputs& in) {
  if (!in.fi) return nullptr;
  std::vector<std::string> names;
  for (const auto& p : in.fi->performers) names.push_back(p.name);
  // Adds people who have a payout row but are not among the file's performers. Unassigned and
  // representative rows get no chip from here.
  if (in.result)
    for (const auto& row : in.result->rows)
      if (!row.isUnassigned && !row.isRepresentative && !contains(names, row.name)) names.push_back(row.name);
  const auto& out = in.excludedPerformers;
  // Even a single name keeps its chips while someone is excluded, so that the exclusion can be
  // undone.
  if (names.size() < 2 && out.empty()) return nullptr;
  // Only exclusions with a chip are counted; names excluded but not listed here do not affect the
  // limit below.
  const int64_t excluded = int64_t(std::count_if(names.begin(), names.end(), [&](const auto& n) { return contains(out, n); }));
  const int64_t n = int64_t(names.size());
  const bool allOut = excluded == n;
  Json chips = Json::array();
  for (const auto& name : names) {
    const bool isOut = contains(out, name);
    Json next = nullptr;
    if (isOut) {
      // Takes out this name alone, so excluded names without a chip stay excluded.
      std::vector<std::string> list;
      for (const auto& o : out)
        if (o != name) list.push_back(o);
      next = list;
    } else if (excluded + 1 < n) {
      // Reached only while another performer remains: with three names and one out, 1 + 1 < 3
      // allows a second, after which the last chip is locked.
      auto list = out;
      list.push_back(name);
      next = list;
    }
    chips.push_back(Json{{"id", name},
                         {"label", name},
                         {"selected", !isOut},
                         {"locked", next.is_null()},
                         {"next", next},
                         {"title", name + (isOut ? " · 뺐어요. 누르면 다시 넣어요" : " · 누르면 계산에서 빼요")}});
  }
  std::string warning;
  if (allOut && excluded > 0) {
    warning = "고른 회차의 출연자가 모두 빠져 계산할 사람이 없어요. 한 명 이상 다시 넣어 주세요.";
  } else if (excluded > 0) {
    const engine::UnitWon u = engine::UnitWon::of(double(in.unitKrw));
    int64_t krw = 0;
    std::string shown;
    for (const auto& name : names) {
      if (!contains(out, name)) continue;
      shown += (shown.empty() ? "" : " · ") + name;
      // Each performer's won is rounded down before it is added. A name without excluded donations
      // adds nothing, and a sum of zero drops the bracket from the warning.
      if (const auto* t = in.fi->excluded.find(name)) krw += engine::wonFloor(t->units, u);
    }
    warning = "이번 정산은 " + shown + (krw ? "(후원 " + format::won(krw) + ")" : std::string()) +
              " 빼고 계산해요. 매출 · 지급 · 이체 목록 · 엑셀 어디에도 넣지 않고, 확인 항목에 「뺀 출연자」로 남겨요.";
  }
  // The "all" choice carries an empty list, meaning nobody is excluded.
  return Json{{"heading", "계산할 출연자"},
              {"count", allOut ? std::string("모두 빠짐")
                        : excluded ? countText(n) + "명 중 " + countText(excluded) + "명 빼고 계산 중"
                                   : "전체 " + countText(n) + "명"},
              {"all", Json{{"label", "전체"}, {"selected", excluded == 0}, {"next", Json::array()}}},
              {"chips", chips},
              {"warning", warning.empty() ? Json(nullptr) : Json(warning)}};
}

}  // namespace tb::overview
