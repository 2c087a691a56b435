/*
 * Builds a workbook from raw donation rows: one sheet with a ranked table per round, then two
 * matrices of rounds against streamers, one for contribution and one for score. A single pass over
 * the rows fills a tally per round and group, and all three sheets read from it. Rounds are put in
 * order before anything is written, because the ranking in each table uses contribution
 * accumulated over the rounds before it. Rows without a group stay out of the tally and are
 * reported in a line under the tables.
 */
#include "core/outputs/round_ledger.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "core/format/korean.h"
#include "core/outputs/house_style.h"
#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

// Shown in place of a round whose name is empty; inside the tally such a round is keyed by "".
constexpr const char* kNoRound = "회차 없음";
constexpr const char* kRoundColumn = "회차";

// web and account are in won, already multiplied by unitKrw. contribution is the file's own
// figure, not scaled.
struct Tally {
  int64_t web = 0;
  int64_t account = 0;
  int64_t contribution = 0;
};

// A round that is not in the map and one with a blank date both give "".
std::string roundDate(const RoundLedgerOptions& o, const std::string& round) {
  const std::string* d = o.roundDates.find(round);
  if (!d || d->empty()) return "";
  return format::koreanDate(*d);
}

// Looks at the kind of each cell, so it must run after the row is filled. The first column is
// centred, other text is indented, and numbers keep their alignment.
void centreOrIndent(xlsx::Worksheet& s, int row, int cols) {
  for (int c = 1; c <= cols; ++c) {
    xlsx::Cell& cell = s.cell(row, c);
    if (c == 1) {
      s.restyle(cell, [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    } else if (cell.kind == xlsx::Cell::Kind::text) {
      s.restyle(cell, [&](xlsx::Style& st) {
        st.alignment.horizontal = "left";
        st.alignment.indent = 1;
      });
    }
  }
}

}  // namespace

xlsx::Workbook buildRoundLedgerWorkbook(const std::vector<import::DonationRow>& rows, const RoundLedgerOptions& o) {
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  std::vector<std::string> keywords;
  // Keywords and sources go through the same normalization and lowercasing, so composed and
  // decomposed Hangul match each other.
  for (const auto& k : o.accountKeywords) keywords.push_back(text::jsLower(text::nfc(k)));

  // Tally per round and group.
  std::vector<std::string> rounds;  // "" for rows without a round
  std::map<std::string, std::map<std::string, Tally>> tally;
  std::vector<std::string> groups;
  int64_t loneCount = 0, loneWon = 0;
  bool anyRound = false;
  // Rows repeat a few round cells, groups and sources: each is looked at
  // once, and each (round, group) tally found once.
  std::unordered_map<std::string_view, size_t> roundOfCell, groupIndex;
  std::unordered_map<std::string_view, bool> accountSource;
  // Holds pointers into tally, which stay valid because std::map does not move its nodes on
  // insertion. The first index follows rounds in order of appearance, so it no longer fits once
  // rounds is sorted below.
  std::vector<std::vector<Tally*>> tallyOf;  // [round][group]
  const bool countsAmount = o.contribution == "none";
  for (const auto& r : rows) {
    // Counted before the round is looked at, so a round found only on such rows gets no table.
    if (r.group.empty()) {
      ++loneCount;
      loneWon += r.amount * o.unitKrw;
      continue;
    }
    const std::string* roundCell = r.passthrough.find(kRoundColumn);
    const std::string_view cell = roundCell ? std::string_view(*roundCell) : std::string_view();
    // The 0 is a placeholder, replaced below when the cell text is new. Cells that differ only in
    // outer spaces end up at the same round, and a missing cell equals an empty one.
    auto [roundAt, newCell] = roundOfCell.try_emplace(cell, 0);
    if (newCell) {
      std::string round = roundCell ? text::jsTrim(*roundCell) : "";
      auto known = std::find(rounds.begin(), rounds.end(), round);
      roundAt->second = size_t(known - rounds.begin());
      if (known == rounds.end()) {
        // Stays false when no row names a round; the headings then leave the round out.
        anyRound |= !round.empty();
        rounds.push_back(std::move(round));
        tallyOf.emplace_back();
      }
    }
    auto [groupAt, newGroup] = groupIndex.try_emplace(r.group, groups.size());
    if (newGroup) groups.push_back(r.group);
    auto [sourceAt, newSource] = accountSource.try_emplace(r.source, false);
    if (newSource) {
      std::string source = text::jsLower(text::nfc(r.source));
      sourceAt->second = std::any_of(keywords.begin(), keywords.end(),
                                     [&](const std::string& k) { return source.find(k) != std::string::npos; });
    }
    std::vector<Tally*>& byGroup = tallyOf[roundAt->second];
    // Groups turn up over time, so a round's list grows on demand, with null for pairs not met
    // yet.
    if (byGroup.size() <= groupAt->second) byGroup.resize(groupAt->second + 1, nullptr);
    Tally*& slot = byGroup[groupAt->second];
    // The entry is created on the first donation, so a pair missing from tally means the group had
    // none in that round.
    if (!slot) slot = &tally[rounds[roundAt->second]][r.group];
    (sourceAt->second ? slot->account : slot->web) += r.amount * o.unitKrw;
    slot->contribution += countsAmount ? r.amount : r.amount2;
  }
  // Round order: as given, unknown rounds after in first appearance, no round last.
  auto rank = [&](const std::string& round) {
    // The largest size_t puts the nameless round last. With an order of A, B the ranks are 0 and
    // 1, an unknown round gets 2, and the stable sort keeps several unknown ones in order of
    // appearance.
    if (round.empty()) return size_t(-1);
    auto it = std::find(o.roundOrder.begin(), o.roundOrder.end(), round);
    return it == o.roundOrder.end() ? o.roundOrder.size() : size_t(it - o.roundOrder.begin());
  };
  std::stable_sort(rounds.begin(), rounds.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
  // Without any usable row there is still one table to draw, with just a header and a total of
  // zeros.
  if (rounds.empty()) rounds.push_back("");

  std::map<std::string, int64_t> seasonContribution;
  for (const auto& [round, byGroup] : tally)
    for (const auto& [g, t] : byGroup) seasonContribution[g] += t.contribution;
  std::vector<size_t> nameOrder = text::koSortOrder(groups);
  // Turns the sorted list of indexes into a position for each group: nameOrder {2, 0, 1} gives
  // koPos {1, 2, 0}.
  std::vector<size_t> koPos(groups.size());
  for (size_t i = 0; i < nameOrder.size(); ++i) koPos[nameOrder[i]] = i;
  std::vector<size_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Matrix columns run from the highest season contribution down, with ties in Korean name order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int64_t ca = seasonContribution[groups[a]], cb = seasonContribution[groups[b]];
    return ca != cb ? ca > cb : koPos[a] < koPos[b];
  });

  xlsx::Workbook book = newWorkbook(font);
  {
    xlsx::Worksheet& s = book.addSheet("회차별 엑셀표");
    s.tabColor = color::kBrand;
    const double widths[] = {10, 16, 15, 15, 15, 16, 7};
    for (int c = 1; c <= 7; ++c) s.setColumnWidth(c, widths[c - 1]);
    auto& head = s.setText(1, 1, o.title + " 회차별 엑셀표");
    s.restyle(head, [&](xlsx::Style& st) {
      st.font.size = 16;
      st.font.bold = true;
      st.alignment.horizontal = "center";
      st.alignment.vertical = "center";
    });
    s.merge(1, 1, 1, 7);
    s.setRowHeight(1, 32);
    for (int c = 1; c <= 7; ++c)
      s.restyle(1, c, [](xlsx::Style& st) { st.border.bottom = {"medium", color::kOutline}; });
    std::string note = o.contribution == "amount+bonus"
                           ? "기여도 = 후원 금액 + 위플랩 기여도 칸(1+1 · 배수 같은 추가 기여도). 순위용 숫자예요. 지급 금액과는 상관없어요."
                       : o.contribution == "column" ? "기여도 = 파일의 기여도 칸. 순위용 숫자예요. 지급 금액과는 상관없어요."
                       : o.contribution == "none"   ? "파일에 기여도 칸이 없어 후원 금액으로 순위를 매겼어요."
                                                    : "기여도는 순위용 숫자예요. 지급 금액과는 상관없어요.";
    auto& n = s.setText(2, 1, note);
    s.restyle(n, [&](xlsx::Style& st) {
      st.font.size = 9;
      st.alignment.wrap = true;
    });
    s.merge(2, 1, 2, 7);
    s.setRowHeight(2, 18);

    int row = 4;
    // Carries over from round to round and is never reset, so it depends on rounds being sorted
    // already.
    std::map<std::string, int64_t> accumulated;
    for (const auto& round : rounds) {
      const auto& here = tally[round];
      for (const auto& [g, t] : here) accumulated[g] += t.contribution;
      std::string heading = o.title;
      if (anyRound) {
        heading += " " + (round.empty() ? std::string(kNoRound) : round);
        std::string date = roundDate(o, round);
        if (!date.empty()) heading += "  ·  " + date + " 방송";
      }
      auto& h = s.setText(row, 1, heading);
      s.restyle(h, [&](xlsx::Style& st) {
        st.font.size = 11;
        st.font.bold = true;
        st.alignment.vertical = "center";
      });
      s.merge(row, 1, row, 7);
      s.setRowHeight(row, 24);
      ++row;
      int headerRow = row;
      const char* headers[] = {"직급", "스트리머", "웹후원", "계좌후원", "점수", "누적 기여도", "순위"};
      for (int c = 1; c <= 7; ++c) s.setText(row, c, headers[c - 1]);
      styleHeaderRow(s, row, 1, 7);
      ++row;
      std::vector<std::string> listed;
      // A group is listed from its first round onward. In a later round without donations it keeps
      // its row, with zeros and the accumulated figure.
      for (const auto& g : groups)
        if (accumulated.count(g)) listed.push_back(g);
      std::vector<size_t> ko = text::koSortOrder(listed);
      std::vector<size_t> pos(listed.size());
      for (size_t i = 0; i < ko.size(); ++i) pos[ko[i]] = i;
      std::vector<size_t> idx(listed.size());
      for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
      auto webAccount = [&](const std::string& g) {
        auto it = here.find(g);
        return it == here.end() ? int64_t(0) : it->second.web + it->second.account;
      };
      // Accumulated contribution decides, then this round's score, then the name. If two groups
      // both stand at 500 and scored 300 and 200 in this round, the one with 300 comes first.
      std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        int64_t ca = accumulated[listed[a]], cb = accumulated[listed[b]];
        if (ca != cb) return ca > cb;
        int64_t wa = webAccount(listed[a]), wb = webAccount(listed[b]);
        if (wa != wb) return wa > wb;
        return pos[a] < pos[b];
      });
      int64_t sumWeb = 0, sumAccount = 0, sumAcc = 0;
      // Counts rows, so groups with equal figures still get consecutive places rather than a
      // shared one.
      int position = 0;
      for (size_t i : idx) {
        const std::string& g = listed[i];
        auto it = here.find(g);
        Tally t = it == here.end() ? Tally{} : it->second;
        std::string label;
        // The rank is looked up by round and then by group; if either is unknown the cell is left
        // unwritten.
        if (const auto* byBj = o.ranks.find(round))
          if (const std::string* l = byBj->find(g)) label = *l;
        if (!label.empty()) s.setText(row, 1, label);
        s.setText(row, 2, g);
        moneyCell(s, row, 3, double(t.web), numfmt::kCount);
        moneyCell(s, row, 4, double(t.account), numfmt::kCount);
        moneyCell(s, row, 5, double(t.web + t.account), numfmt::kCount);
        moneyCell(s, row, 6, double(accumulated[g]), numfmt::kCount);
        moneyCell(s, row, 7, double(++position), numfmt::kCount);
        centreOrIndent(s, row, 7);
        styleDataRow(s, row, 1, 7);
        sumWeb += t.web;
        sumAccount += t.account;
        sumAcc += accumulated[g];
        ++row;
      }
      s.restyle(s.setText(row, 1, "합계"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
      s.merge(row, 1, row, 2);
      moneyCell(s, row, 3, double(sumWeb), numfmt::kCount);
      moneyCell(s, row, 4, double(sumAccount), numfmt::kCount);
      moneyCell(s, row, 5, double(sumWeb + sumAccount), numfmt::kCount);
      moneyCell(s, row, 6, double(sumAcc), numfmt::kCount);
      styleTotalRow(s, row, 1, 7);
      outline(s, headerRow, 1, row, 7);
      // Leaves one blank row between the total and the next heading.
      row += 2;
    }
    if (loneCount > 0) {
      auto& lone = s.setText(row, 1, "스트리머가 빈 후원 " + std::to_string(loneCount) + "건 " +
                                         format::count(double(loneWon)) + "원은 위 표에 넣지 않았어요");
      s.restyle(lone, [&](xlsx::Style& st) { st.font.size = 9; });
      s.merge(row, 1, row, 7);
    }
    housePage(s, {});
  }

  // One dated round is enough to widen the first column, which then holds "name (date)".
  bool dated = false;
  for (const auto& r : rounds) dated |= !roundDate(o, r).empty();
  // Both matrices share one layout; the index picks contribution for the first and web plus
  // account for the second.
  for (int matrix = 0; matrix < 2; ++matrix) {
    xlsx::Worksheet& s = book.addSheet(matrix == 0 ? "기여도" : "점수");
    int cols = 1 + int(order.size());
    s.setColumnWidth(1, dated ? 18 : 12);
    for (int c = 2; c <= cols; ++c) s.setColumnWidth(c, 14);
    auto& head = s.setText(1, 1, matrix == 0 ? o.title + " 회차별 기여도 (순위용, 지급과 상관없음)"
                                             : o.title + " 회차별 점수 (웹후원 + 계좌후원, 원)");
    s.restyle(head, [&](xlsx::Style& st) {
      st.font.size = 16;
      st.font.bold = true;
    });
    // Without groups cols is 1, and the title still spans two columns.
    s.merge(1, 1, 1, std::max(cols, 2));
    s.setText(3, 1, "회차");
    for (size_t k = 0; k < order.size(); ++k) s.setText(3, 2 + int(k), groups[order[k]]);
    styleHeaderRow(s, 3, 1, cols);
    int row = 4;
    std::vector<int64_t> totals(order.size(), 0);
    for (const auto& round : rounds) {
      std::string name = round.empty() ? kNoRound : round;
      std::string date = roundDate(o, round);
      s.setText(row, 1, date.empty() ? name : name + " (" + date + ")");
      for (size_t k = 0; k < order.size(); ++k) {
        auto it = tally[round].find(groups[order[k]]);
        int64_t v = 0;
        // A pair without donations keeps v at 0 and is written as such, so the grid has no gaps.
        if (it != tally[round].end()) v = matrix == 0 ? it->second.contribution : it->second.web + it->second.account;
        totals[k] += v;
        moneyCell(s, row, 2 + int(k), double(v), numfmt::kCount);
      }
      centreOrIndent(s, row, cols);
      styleDataRow(s, row, 1, cols);
      ++row;
    }
    s.restyle(s.setText(row, 1, "총합"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    for (size_t k = 0; k < order.size(); ++k) moneyCell(s, row, 2 + int(k), double(totals[k]), numfmt::kCount);
    styleTotalRow(s, row, 1, cols);
    outline(s, 3, 1, row, cols);
    s.frozenRows = 3;
    s.frozenCols = 1;
    // Turns the page sideways from eight groups on, since the round names take one column.
    housePage(s, {.landscape = cols > 8});
  }
  for (auto& s : book.sheets) finishSheet(s, font);
  return book;
}

}  // namespace tb::outputs
