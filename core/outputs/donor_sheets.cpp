/*
 * Fills worksheets handed in by the caller with a group's totals, its donors and its single
 * donations. Each filler writes cells by row and column number and then frames the block, so the
 * running row counter decides how far the grid and outline reach. The donor table can start at a
 * chosen header row and reports where it ended, so a caller can continue below it. The donation
 * sheet goes through its rows twice: once to learn which optional columns hold anything, once to
 * write the cells. Styles for the long tables are resolved before their row loops.
 */
#include "core/outputs/donor_sheets.h"

#include <algorithm>
#include <unordered_map>

#include "core/format/korean.h"
#include "core/outputs/house_style.h"
#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

// Entries must be in lower case without outer spaces, because isMemoHeader trims and lowers the
// header before an exact comparison: " Memo " matches, "memo 2" does not.
constexpr const char* kMemoHeaders[] = {"기타", "메모", "비고", "note", "memo", "remark"};
constexpr const char* kRoundColumn = "회차";

bool isMemoHeader(const std::string& header) {
  std::string h = text::jsLower(text::jsTrim(header));
  for (const char* m : kMemoHeaders)
    if (h == m) return true;
  return false;
}

// The round and memo cells of a row's passthrough. Rows of one file carry
// the same headers in the same order, so what each header means is kept by
// position and a row costs one header comparison per cell.
class PassthroughCells {
 public:
  struct Found {
    // Both point into the row's own passthrough map, so they hold only while that row lives
    // unchanged. Null means the row has no such header, which differs from a cell that is present
    // but empty.
    const std::string* round = nullptr;
    const std::string* memo = nullptr;  // the first cell under a memo header
  };

  Found find(const import::OrderedMap<std::string>& cells) {
    Found found;
    const auto& items = cells.items();
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string& header = items[i].first;
      // The index climbs from 0 and a missing slot is appended at once, so known_ grows by one and
      // is never indexed past its end. A slot whose header differs, as when rows of another file
      // follow, is judged again and replaced.
      if (i == known_.size()) known_.push_back(judged(header));
      else if (known_[i].header != header) known_[i] = judged(header);
      // The first matching column wins even when its cell is empty; a filled memo column further
      // right is then not used.
      if (known_[i].round && !found.round) found.round = &items[i].second;
      if (known_[i].memo && !found.memo) found.memo = &items[i].second;
    }
    return found;
  }

 private:
  struct Header {
    std::string header;
    bool round, memo;
  };
  // Rows of several files interleave: each header is judged once all the same.
  Header judged(const std::string& header) {
    // Only the memo verdict is cached by header text, since it costs a trim, a lowering and
    // several comparisons. The round test is one plain comparison and is repeated.
    auto it = memoHeaders_.find(header);
    if (it == memoHeaders_.end()) it = memoHeaders_.emplace(header, isMemoHeader(header)).first;
    return {header, header == kRoundColumn, it->second};
  }
  std::vector<Header> known_;
  std::unordered_map<std::string, bool> memoHeaders_;
};

}  // namespace

std::string unitLabel(int64_t unitKrw) { return unitKrw == 1 ? "후원 금액" : "후원하트"; }

std::string groupDisplayName(const import::Group& g) {
  if (g.isRepresentative) return g.name + "  ★ 대표";
  if (g.isUnassigned) return g.name + "  (미지정)";
  return g.name;
}

// The representative flag is tested first, here and in groupDisplayName, so a group with both
// flags gets the gold tab and the star suffix together.
const char* groupTabColor(const import::Group& g) {
  return g.isRepresentative ? color::kGold : g.isUnassigned ? color::kGray : color::kBrand;
}

void fillGroupSummary(xlsx::Worksheet& s, const import::Group& g, int64_t unitKrw) {
  s.defaultRowHeight = 18;
  s.setColumnWidth(1, 20);
  s.setColumnWidth(2, 40);
  titleBlock(s, 2, groupDisplayName(g) + " 정산 요약", "후원 정산 요약표", "");
  std::string top = "-";
  // The first donor is taken as the top one without looking at ranks, so the donors must arrive
  // with the leader in front. An empty list leaves "-" in the cell.
  if (!g.donors.empty()) {
    const auto& d = g.donors.front();
    top = (d.nick.empty() ? d.id : d.nick) + " (" + format::count(double(d.amount)) + ")";
  }
  struct Line {
    std::string label;
    bool isNumber;
    double number;
    std::string text;
  };
  std::vector<Line> lines = {{"그룹(BJ)", false, 0, g.name},
                             {"기간", false, 0, "-"},
                             {"총 " + unitLabel(unitKrw), true, double(g.totalAmount), ""},
                             {"총 기여도", true, double(g.totalAmount2), ""},
                             {"후원 건수", true, double(g.count), ""},
                             {"고유 후원자", true, double(g.uniqueSubjects), ""},
                             {"TOP 후원자", false, 0, top}};
  // The title block sits above; the summary lines start at row 5, and the grid and outline below
  // use the same number.
  int row = 5;
  for (size_t i = 0; i < lines.size(); ++i, ++row) {
    const Line& l = lines[i];
    s.setRowHeight(row, 22);
    auto& label = s.setText(row, 1, l.label);
    s.restyle(label, [&](xlsx::Style& st) {
      st.font.bold = true;
      st.fill = color::kHeader;
      st.alignment.horizontal = "center";
      st.alignment.vertical = "center";
    });
    if (l.isNumber) {
      auto& v = moneyCell(s, row, 2, l.number, numfmt::kCount);
      s.restyle(v, [&](xlsx::Style& st) { st.alignment.vertical = "center"; });
      // Index 2 is the total amount, the one value shown larger and bold. Inserting or moving an
      // entry in lines above it shifts this emphasis to another value.
      if (i == 2) {
        s.restyle(v, [&](xlsx::Style& st) {
          st.font.size = 11;
          st.font.bold = true;
        });
      }
    } else {
      auto& v = s.setText(row, 2, l.text);
      s.restyle(v, [&](xlsx::Style& st) {
        st.alignment.horizontal = "left";
        st.alignment.indent = 1;
        st.alignment.vertical = "center";
      });
    }
  }
  // The loop leaves row one past the last line: seven lines from row 5 end with row at 12, so the
  // frame covers rows 5 to 11.
  thinGrid(s, 5, 1, row - 1, 2);
  outline(s, 5, 1, row - 1, 2);
}

int fillDonorTable(xlsx::Worksheet& s, const import::Group& g, int headerRow, int64_t unitKrw) {
  // Per-source columns only when two or more sources brought money, largest first.
  std::vector<std::pair<std::string, int64_t>> sources;
  // A source with a zero or negative total gets no column. Totals of A 500 and B 0 leave one
  // source, so the list is cleared; A 300 and B 500 give B in column 8 and A in column 9. Equal
  // totals keep their original order.
  for (const auto& [name, total] : g.bySource.items())
    if (total.amount > 0) sources.push_back({name, total.amount});
  if (sources.size() < 2) sources.clear();
  std::stable_sort(sources.begin(), sources.end(), [](auto& a, auto& b) { return a.second > b.second; });

  struct Col {
    std::string header;
    double width;
  };
  // The first seven positions are fixed, because the donor and total rows below write to columns 1
  // to 7 by number and start the sources at 8. A new fixed column means changing those numbers
  // too.
  std::vector<Col> cols = {{"순위", 6},  {"아이디", 17}, {"닉네임", 22}, {unitLabel(unitKrw), 14},
                           {"기여도", 12}, {"건수", 8},    {"비중", 9}};
  for (const auto& src : sources) cols.push_back({src.first.empty() ? "출처 없음" : src.first, 13});
  int last = int(cols.size());
  for (int c = 1; c <= last; ++c) {
    s.setColumnWidth(c, cols[size_t(c - 1)].width);
    s.setText(headerRow, c, cols[size_t(c - 1)].header);
  }
  styleHeaderRow(s, headerRow, 1, last);

  int row = headerRow + 1;
  // With no donors a note merged over the full width takes one row, and the total still follows: a
  // header at row 5 puts the note at 6 and the total at 7.
  if (g.donors.empty()) {
    auto& c = s.setText(row, 1, "데이터 없음");
    s.restyle(c, [&](xlsx::Style& st) {
      st.font.italic = true;
      st.font.color = color::kMuted;
      st.alignment.horizontal = "center";
    });
    s.merge(row, 1, row, last);
    styleDataRow(s, row, 1, last);
    ++row;
  }
  // A donor row's styles, grid included, resolved once for all rows.
  const uint32_t centered = gridStyle(s, alignedStyle(s, "center")), left = gridStyle(s, alignedStyle(s, "left"));
  const uint32_t count = gridStyle(s, moneyStyle(s, xlsx::StylePool::kPlain, numfmt::kCount));
  const uint32_t share = gridStyle(s, moneyStyle(s, xlsx::StylePool::kPlain, numfmt::kShare));
  for (const auto& d : g.donors) {
    s.setRowHeight(row, 18);
    s.setNumber(row, 1, double(d.rank), centered);
    s.setText(row, 2, d.id, left);
    s.setText(row, 3, d.nick.empty() ? d.id : d.nick, left);
    s.setNumber(row, 4, double(d.amount), count);
    s.setNumber(row, 5, double(d.amount2), count);
    s.setNumber(row, 6, double(d.count), count);
    // The share is written as a fraction: a sharePct of 25 becomes 0.25, on the same scale as the
    // 1 in the total row.
    s.setNumber(row, 7, d.sharePct / 100, share);
    for (size_t k = 0; k < sources.size(); ++k) {
      // A donor who gave nothing through this source has no entry, and the cell shows 0 instead of
      // staying blank.
      const int64_t* v = d.bySource.find(sources[k].first);
      s.setNumber(row, 8 + int(k), v ? double(*v) : 0, count);
    }
    ++row;
  }
  auto& total = s.setText(row, 1, "합계");
  s.restyle(total, [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
  s.merge(row, 1, row, 3);
  moneyCell(s, row, 4, double(g.totalAmount), numfmt::kCount);
  moneyCell(s, row, 5, double(g.totalAmount2), numfmt::kCount);
  moneyCell(s, row, 6, double(g.count), numfmt::kCount);
  // The total's share is written as the whole, 1, and is not summed from the donor rows, so
  // rounding in their shares can't show here.
  moneyCell(s, row, 7, 1, numfmt::kShare);
  for (size_t k = 0; k < sources.size(); ++k) {
    const auto* t = g.bySource.find(sources[k].first);
    moneyCell(s, row, 8 + int(k), t ? double(t->amount) : 0, numfmt::kCount);
  }
  styleTotalRow(s, row, 1, last);
  outline(s, headerRow, 1, row, last);
  return row;
}

void fillDonationDetail(xlsx::Worksheet& s, const std::vector<const import::DonationRow*>& rows, int64_t unitKrw) {
  bool hasRound = false, hasSource = false, hasScore = false, hasMemo = false;
  PassthroughCells passthrough;
  std::vector<PassthroughCells::Found> found;  // per row, looked up once for both passes
  found.reserve(rows.size());
  // This pass has to finish before the columns are laid out, since one filled cell in the last row
  // is enough to add an optional column. A score of 0 counts as present; an empty text does not.
  for (const auto* r : rows) {
    const auto cells = passthrough.find(r->passthrough);
    hasRound |= cells.round && !cells.round->empty();
    hasSource |= !r->source.empty();
    hasScore |= r->score.has_value();
    hasMemo |= cells.memo && !cells.memo->empty();
    found.push_back(cells);
  }
  // Optional columns shift the ones after them, so cells are chosen by kind and not by column
  // number. Without optional columns there are six, with time in column 1; with all four there are
  // ten, and time moves to column 2.
  enum Kind { kRound, kTime, kId, kNick, kSource, kAmount, kScore, kContribution, kMemo, kNote };
  struct Col {
    Kind kind;
    std::string header;
    double width;
  };
  std::vector<Col> cols;
  if (hasRound) cols.push_back({kRound, "회차", 9});
  cols.push_back({kTime, "후원시간", 22});
  cols.push_back({kId, "아이디", 17});
  cols.push_back({kNick, "닉네임", 22});
  if (hasSource) cols.push_back({kSource, "종류", 11});
  cols.push_back({kAmount, unitLabel(unitKrw), 14});
  if (hasScore) cols.push_back({kScore, "하트점수", 12});
  cols.push_back({kContribution, "기여도", 12});
  if (hasMemo) cols.push_back({kMemo, "메모", 16});
  cols.push_back({kNote, "비고", 10});
  int last = int(cols.size());
  for (int c = 1; c <= last; ++c) {
    s.setColumnWidth(c, cols[size_t(c - 1)].width);
    s.setText(1, c, cols[size_t(c - 1)].header);
  }
  styleHeaderRow(s, 1, 1, last);
  int row = 2;
  const uint32_t centered = alignedStyle(s, "center");
  xlsx::Style boldStyle;
  boldStyle.font.bold = true;
  const uint32_t bold = s.styleId(boldStyle);
  // Each column's cells look alike once the row's grid is on: their styles are resolved here, not per cell.
  const uint32_t plainGrid = gridStyle(s, xlsx::StylePool::kPlain), boldGrid = gridStyle(s, bold);
  // Runs parallel to cols, one style per column in the same order, so both are indexed with c - 1.
  std::vector<uint32_t> colStyles;
  for (const Col& col : cols) {
    switch (col.kind) {
      case kRound: colStyles.push_back(gridStyle(s, centered)); break;
      case kAmount:
      case kContribution: colStyles.push_back(gridStyle(s, moneyStyle(s, xlsx::StylePool::kPlain, numfmt::kCount))); break;
      case kScore: colStyles.push_back(gridStyle(s, moneyStyle(s, xlsx::StylePool::kPlain, numfmt::kScore))); break;
      default: colStyles.push_back(plainGrid); break;
    }
  }
  s.rows.reserve(rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const import::DonationRow* r = rows[i];
    s.row(row).cells.reserve(size_t(last));
    for (int c = 1; c <= last; ++c) {
      const uint32_t style = colStyles[size_t(c - 1)];
      switch (cols[size_t(c - 1)].kind) {
        case kRound: {
          const std::string* v = found[i].round;
          s.setText(row, c, v ? std::string_view(*v) : std::string_view(), style);
          break;
        }
        case kTime: s.setText(row, c, r->timestamp ? std::string_view(*r->timestamp) : std::string_view(), style); break;
        case kId: s.setText(row, c, r->subjectId, style); break;
        case kNick: s.setText(row, c, r->subjectNick, style); break;
        case kSource: s.setText(row, c, r->source, style); break;
        case kAmount: s.setNumber(row, c, double(r->amount), style); break;
        case kScore:
          if (r->score) {
            s.setNumber(row, c, double(*r->score), style);
          } else {
            s.cell(row, c).styleId = plainGrid;  // the grid still frames the empty cell
          }
          break;
        case kContribution: s.setNumber(row, c, double(r->amount2), style); break;
        case kMemo: {
          const std::string* m = found[i].memo;
          s.setText(row, c, m ? std::string_view(*m) : std::string_view(), style);
          break;
        }
        case kNote:
          // A negative score takes precedence over a correction when a row has both flags, and it
          // alone is set in bold.
          s.setText(row, c, r->flags.negativeScore ? "보정" : r->flags.corrected ? "수정" : "",
                    r->flags.negativeScore ? boldGrid : style);
          break;
      }
    }
    ++row;
  }
  // Without donations row is still 2, so the frame covers just the header row.
  outline(s, 1, 1, std::max(1, row - 1), last);
  s.frozenRows = 1;
  housePage(s, {.landscape = true, .printTitleRow = 1});
}

}  // namespace tb::outputs
