/*
 * Turns a parsed table into compact donation records and back into full rows. readRecords finds
 * the columns by role, then passes over the rows once, skipping blank and total lines, listing
 * unusable ones as refused and storing the rest with their texts as numbers in a shared pool.
 * Representatives are marked after that pass, when every name is known. wholeRow and
 * roundTotalsRow expand a record again, fully or with just a few fields, and recordOf goes the
 * other way. Records view the table's cells, so the table must outlive them.
 */
#include "core/import/row_records.h"

#include <algorithm>
#include <span>

#include "core/import/amount.h"
#include "core/import/file_table.h"
#include "core/import/names.h"
#include "core/import/platforms.h"
#include "core/import/roles.h"
#include "core/import/rounds.h"
#include "core/text/pattern.h"
#include "core/text/text_hash.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

using text::cellAt;
using Row = text::CellTable::Row;

bool allEmpty(Row row) {
  // A row without cells counts as empty too.
  return std::all_of(row.begin(), row.end(), [](std::string_view c) { return c.empty(); });
}

std::string contributionMode(const std::vector<std::string>& headers, const RoleMapping& mapping) {
  const bool hasAmount2 =
      std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return roleOf(mapping, h) == Role::amount2; });
  if (!hasAmount2) return "none";
  auto has = [&](std::string_view h) { return std::find(headers.begin(), headers.end(), h) != headers.end(); };
  // This needs both extra headers and the two exact role assignments. Remapping 개수 or 기여도 falls
  // back to "column", where the amount is no longer added to amount2.
  if (has("배수") && has("등록") && roleOf(mapping, "개수") == Role::amount && roleOf(mapping, "기여도") == Role::amount2)
    return "amount+bonus";
  return "column";
}

bool platformFits(const std::string& used, PlatformClass cls) {
  if (used == "panda") return cls == PlatformClass::panda;
  if (used == "chzzk") return cls == PlatformClass::chzzk;
  // YouTube also accepts the account class, while the other two take just their own. Any other
  // value of used lets every row pass.
  if (used == "youtube") return cls == PlatformClass::youtube || cls == PlatformClass::account;
  return true;
}

// Cells are joined without quoting, so a comma inside a cell can't be told from a separator. The
// text is kept with refused rows.
std::string joinCells(Row cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ',';
    out += cells[i];
  }
  return out;
}

// A group cell read once: most rows repeat a handful of BJ cells.
struct GroupCellIds {
  int32_t raw = kEmptyText;  // the cell as written, empty for the unassigned marker
  int32_t name = kEmptyText;
  int32_t rank = kEmptyText;
};

struct SubjectIds {
  int32_t id = kEmptyText;
  int32_t nick = kEmptyText;
};

// Where the last row's cell came out: runs of equal cells skip the lookup.
struct LastCell {
  std::string_view cell;
  // −1 means no cell has been seen yet. For groups and subjects the number is a position in
  // groupInfo or subjectInfo, not a text of the pool.
  int32_t id = -1;
};

}  // namespace

// Row 0 of the table holds the headers and the rest is data. The result's timestamps are views
// into the cells, and wholeRow reads the same table again later.
RecordRows readRecords(const text::CellTable& table, const RoleMapping& mapping, const ReadRowsOptions& options) {
  RecordRows out;
  out.representatives = options.representatives;
  if (!table.empty())
    for (const auto h : table[0]) out.headers.push_back(text::jsTrim(h));
  // With headers alone the result carries just them and the given representatives; the fields set
  // further down keep their defaults.
  if (table.size() < 2) return out;
  const auto& headers = out.headers;
  const size_t dataRows = table.size() - 1;
  RecordTexts& texts = out.texts;

  auto col = [&](Role role) { return firstColumnWithRole(headers, mapping, role); };
  const auto groupCol = col(Role::group), subjectCol = col(Role::subject), amountCol = col(Role::amount),
             amount2Col = col(Role::amount2), scoreCol = col(Role::score), timeCol = col(Role::timestamp),
             sourceCol = col(Role::source);
  static const text::Pattern kNickHeader("^(닉네임|nickname)$", "i");
  static const text::Pattern kNoteHeader("^(기타|메모|비고|note|memo|remark)$", "i");
  std::optional<size_t> nickCol, roundCol;
  std::vector<size_t> noteCols;
  for (size_t i = 0; i < headers.size(); ++i) {
    // Roles are looked up by header name, so columns sharing a name share a role.
    const Role role = roleOf(mapping, headers[i]);
    // The first nickname column outside the subject role is kept as a fallback for subject cells
    // that hold no nickname.
    if (!nickCol && role != Role::subject && kNickHeader.test(headers[i])) nickCol = i;
    if (role == Role::passthrough) {
      out.passCols.push_back(i);
      if (kNoteHeader.test(headers[i])) noteCols.push_back(i);
      // The row's round is its "회차" passthrough cell; a later column of the
      // same name overwrites an earlier one.
      if (headers[i] == kRoundHeader) roundCol = i;
    }
  }
  out.contribution = contributionMode(headers, mapping);
  const bool bonus = out.contribution == "amount+bonus";

  const bool streamDonate = isStreamDonateHeaders(headers);
  std::optional<size_t> platformCol, signCol;
  std::string platformUsed;
  if (streamDonate) {
    for (size_t i = 0; i < headers.size(); ++i) {
      if (!platformCol && headers[i] == "플랫폼") platformCol = i;
      if (!signCol && headers[i] == "부호") signCol = i;
    }
    StreamDonateUse use;
    use.mix = platformMix(headers, table, 1);
    use.detected = decidePlatform(use.mix);
    // Only these three names override the detection; any other option, or none, uses the detected
    // platform. If that is undecided too, platformUsed stays empty and no row is refused for its
    // platform.
    if (options.platform == "panda" || options.platform == "youtube" || options.platform == "chzzk")
      use.used = options.platform;
    else
      use.used = use.detected;
    platformUsed = use.used.value_or("");
    out.streamDonate = use;
  }

  CoreColumns totalColumns;
  totalColumns.group = groupCol;
  totalColumns.subject = subjectCol;

  tb::text::TextIds groupCells, subjectCells;
  std::vector<GroupCellIds> groupInfo;
  std::vector<SubjectIds> subjectInfo;
  std::vector<int32_t> markedNames;
  LastCell lastGroup, lastSubject, lastSource, lastRound;
  auto cached = [](LastCell& last, std::string_view cell, auto&& lookup) {
    // The lookup runs only when the cell's text differs from the row before, so a long run of one
    // BJ costs one comparison per row.
    if (last.id < 0 || !text::sameText(last.cell, cell)) last = {cell, lookup(cell)};
    return last.id;
  };
  out.rows.reserve(dataRows);

  for (size_t r = 0; r < dataRows; ++r) {
    const Row cells = table[r + 1];
    // The index counts blank and refused rows as well, so it stays the row's position in the
    // table: the first data row is 1.
    const int64_t rowIndex = static_cast<int64_t>(r + 1);
    if (allEmpty(cells)) continue;
    // A lone CSV keeps its total lines in the text; they are no donations.
    if (isTotalRow(cells, totalColumns)) continue;
    const std::string_view amountCell = cellAt(cells, amountCol);
    std::optional<int64_t> amount = readAmount(amountCell);
    // Amounts have to be positive here even for cancellations, whose minus is applied further down
    // from the sign column. A blank cell is refused as "no-amount", while "0" or unreadable text
    // is "invalid-amount".
    if (!amount || *amount <= 0) {
      out.refused.push_back(
          {rowIndex, text::jsTrimView(amountCell).empty() ? "no-amount" : "invalid-amount", joinCells(cells)});
      continue;
    }
    RowRecord row;
    if (streamDonate) {
      const std::string_view code = cellAt(cells, platformCol);
      if (!platformUsed.empty() && !platformFits(platformUsed, platformClassOf(code))) {
        out.refused.push_back({rowIndex, "other-platform", joinCells(cells)});
        continue;
      }
      const int64_t unit = platformUnitKrw(code);
      // Won are converted to whole units, so a remainder refuses the row instead of being rounded
      // away. With a unit of 100, 1500 becomes 15 and 1550 is refused.
      if (*amount % unit != 0) {
        out.refused.push_back({rowIndex, "not-unit", joinCells(cells)});
        continue;
      }
      *amount /= unit;
      // The last accepted row whose unit is above 1 decides the reported value.
      if (unit > 1) out.unitKrw = unit;
      // The sign comes after the division: 1500 at a unit of 100 marked "-" is stored as -15.
      if (text::jsTrimView(cellAt(cells, signCol)) == "-") *amount = -*amount;
      // In this layout the source is the platform's display name, even if another column has the
      // source role.
      row.source = texts.idOf(platformDisplayName(code));
    } else if (sourceCol) {
      row.source = cached(lastSource, cellAt(cells, sourceCol),
                          [&](std::string_view c) { return texts.idOf(text::jsTrimView(c)); });
    }

    row.rowIndex = rowIndex;
    // wholeRow uses this to find the row's cells again.
    row.tableRow = static_cast<uint32_t>(r + 1);
    const int32_t g = cached(lastGroup, cellAt(cells, groupCol), [&](std::string_view cell) {
      const int32_t id = groupCells.idOf(cell);
      // New cells are numbered in order from 0, so a number below the list's size has been read
      // before, and a new one equals the position push_back is about to fill. The push must happen
      // on each first sight, or the later positions would shift.
      if (static_cast<size_t>(id) < groupInfo.size()) return id;
      const GroupCell read = readGroupCell(cell);
      GroupCellIds info;
      info.raw = read.unassigned ? kEmptyText : texts.idOf(cell);
      info.name = texts.idOf(read.name);
      info.rank = texts.idOf(read.rank);
      groupInfo.push_back(info);
      // Names marked as representative are gathered once each, in order of appearance, and merged
      // with the operator's list after the loop.
      if (read.representativeMark && !read.name.empty() &&
          std::find(markedNames.begin(), markedNames.end(), info.name) == markedNames.end())
        markedNames.push_back(info.name);
      return id;
    });
    row.groupRaw = groupInfo[static_cast<size_t>(g)].raw;
    row.group = groupInfo[static_cast<size_t>(g)].name;
    // Only accepted rows get this far, so refused ones are not counted as unassigned.
    if (row.group == kEmptyText) ++out.unassignedRows;
    row.rank = groupInfo[static_cast<size_t>(g)].rank;

    const int32_t s = cached(lastSubject, cellAt(cells, subjectCol), [&](std::string_view cell) {
      const int32_t id = subjectCells.idOf(cell);
      if (static_cast<size_t>(id) < subjectInfo.size()) return id;
      const SubjectCell split = splitSubject(cell);
      subjectInfo.push_back({texts.idOf(split.id), texts.idOf(split.nick)});
      return id;
    });
    const SubjectIds subject = subjectInfo[static_cast<size_t>(s)];
    // The nickname inside the subject cell wins, then the nickname column, then the empty text.
    row.subjectNick = subject.nick != kEmptyText ? subject.nick
                      : nickCol                  ? texts.idOf(text::jsTrimView(cellAt(cells, nickCol)))
                                                 : kEmptyText;
    // Without an id the nickname stands in for it, so such donors are grouped by nickname. Both
    // stay empty when neither is found.
    row.subjectId = subject.id != kEmptyText ? subject.id : row.subjectNick;
    row.amount = *amount;
    const auto second = amount2Col ? readAmount(cellAt(cells, amount2Col)) : std::nullopt;
    // In bonus mode the second amount is added to the first: 100 with a bonus of 20 gives 120.
    // Otherwise it stands alone, and an unreadable cell counts as 0. The amount is already
    // converted and signed by now.
    row.amount2 = (bonus ? *amount : 0) + second.value_or(0);
    if (scoreCol) row.score = readAmount(cellAt(cells, scoreCol));
    if (timeCol) row.timestamp = cellAt(cells, timeCol);
    if (roundCol)
      row.round = cached(lastRound, cellAt(cells, roundCol),
                         [&](std::string_view c) { return texts.idOf(text::jsTrimView(c)); });
    for (size_t c : noteCols)
      if (cellAt(cells, c).find("수정") != std::string_view::npos) row.flags.corrected = true;
    // An unreadable score stays unset and does not count as negative.
    row.flags.negativeScore = row.score && *row.score < 0;
    out.rows.push_back(row);
  }

  for (int32_t name : markedNames) {
    const std::string text = texts.str(name);
    // The names given in the options keep their place at the front; marked names not yet among
    // them follow.
    if (std::find(out.representatives.begin(), out.representatives.end(), text) == out.representatives.end())
      out.representatives.push_back(text);
  }
  // Sized before the names are looked up, because idOf adds unknown ones to the pool. A
  // representative found in no row gets a number past this size and is passed over.
  std::vector<char> representative(texts.size(), 0);
  for (const auto& name : out.representatives) {
    const int32_t id = texts.idOf(name);
    if (static_cast<size_t>(id) < representative.size()) representative[static_cast<size_t>(id)] = 1;
  }
  // A second pass is needed since a mark in a late row applies to earlier rows of the same name.
  // The empty group is excluded, so a blank name in the list can't mark unassigned rows.
  for (auto& row : out.rows)
    if (row.group != kEmptyText && representative[static_cast<size_t>(row.group)]) row.representative = true;
  return out;
}

// The table must be the one the record was read from, and read the result holding its texts: the
// numbers mean nothing in another pool.
DonationRow wholeRow(const RecordRows& read, const RowRecord& record, const text::CellTable& table, bool keepRaw) {
  const RecordTexts& texts = read.texts;
  DonationRow row;
  row.rowIndex = record.rowIndex;
  row.groupRaw = texts.str(record.groupRaw);
  row.group = texts.str(record.group);
  row.rank = texts.str(record.rank);
  row.subjectId = texts.str(record.subjectId);
  row.subjectNick = texts.str(record.subjectNick);
  row.amount = record.amount;
  row.amount2 = record.amount2;
  row.score = record.score;
  if (record.timestamp) row.timestamp = std::string(*record.timestamp);
  row.source = texts.str(record.source);
  const Row cells = table[record.tableRow];
  row.passthrough.reserve(read.passCols.size());
  // Columns of the same name share one entry and the last one wins, the same choice readRecords
  // makes for the round.
  for (size_t c : read.passCols) row.passthrough[read.headers[c]] = std::string(cellAt(cells, c));
  row.flags = record.flags;
  if (keepRaw) row.raw.assign(cells.begin(), cells.end());
  row.representative = record.representative;
  return row;
}

// Works without the table. Donor, rank, score, timestamp, flags and raw cells keep their defaults,
// so the row suits sums by group, source and round only.
DonationRow roundTotalsRow(const RecordRows& read, const RowRecord& record) {
  const RecordTexts& texts = read.texts;
  DonationRow row;
  row.rowIndex = record.rowIndex;
  row.group = texts.str(record.group);
  row.amount = record.amount;
  row.amount2 = record.amount2;
  row.source = texts.str(record.source);
  // The round goes back under its header, where recordOf looks for it; an empty one leaves the
  // entry out.
  if (record.round != kEmptyText) row.passthrough[std::string(kRoundHeader)] = texts.str(record.round);
  row.representative = record.representative;
  return row;
}

// Texts are added to the given pool. The timestamp views the row's own string, so the row must
// outlive the record. tableRow keeps its default, as the row has no table to point into.
RowRecord recordOf(const DonationRow& row, RecordTexts& texts) {
  RowRecord r;
  r.rowIndex = row.rowIndex;
  r.amount = row.amount;
  r.amount2 = row.amount2;
  r.score = row.score;
  r.groupRaw = texts.idOf(row.groupRaw);
  r.group = texts.idOf(row.group);
  r.rank = texts.idOf(row.rank);
  r.subjectId = texts.idOf(row.subjectId);
  r.subjectNick = texts.idOf(row.subjectNick);
  r.source = texts.idOf(row.source);
  const std::string* round = row.passthrough.find(kRoundHeader);
  // Trimmed as in readRecords, so one round gets one number whichever way its record was made.
  r.round = round ? texts.idOf(text::jsTrimView(*round)) : kEmptyText;
  if (row.timestamp) r.timestamp = std::string_view(*row.timestamp);
  r.flags = row.flags;
  r.representative = row.representative;
  return r;
}

}  // namespace tb::import
