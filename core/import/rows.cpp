#include "core/import/rows.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "core/import/amount.h"
#include "core/import/file_table.h"
#include "core/import/names.h"
#include "core/import/platforms.h"
#include "core/import/roles.h"
#include "core/text/csv.h"
#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

const std::string& cellAt(const std::vector<std::string>& row, std::optional<size_t> col) {
  static const std::string kEmpty;
  return col && *col < row.size() ? row[*col] : kEmpty;
}

bool allEmpty(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
}

std::string contributionMode(const std::vector<std::string>& headers, const RoleMapping& mapping) {
  const bool hasAmount2 =
      std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return roleOf(mapping, h) == Role::amount2; });
  if (!hasAmount2) return "none";
  auto has = [&](std::string_view h) { return std::find(headers.begin(), headers.end(), h) != headers.end(); };
  if (has("배수") && has("등록") && roleOf(mapping, "개수") == Role::amount && roleOf(mapping, "기여도") == Role::amount2)
    return "amount+bonus";
  return "column";
}

bool platformFits(const std::string& used, PlatformClass cls) {
  if (used == "panda") return cls == PlatformClass::panda;
  if (used == "chzzk") return cls == PlatformClass::chzzk;
  if (used == "youtube") return cls == PlatformClass::youtube || cls == PlatformClass::account;
  return true;
}

std::string joinCells(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ',';
    out += cells[i];
  }
  return out;
}

}  // namespace

Table parseDonationCsv(std::string_view textIn) {
  if (textIn.substr(0, kBom.size()) == kBom) textIn.remove_prefix(kBom.size());
  return text::parseCsv(textIn);
}

std::string roundOf(const DonationRow& row) {
  const std::string* r = row.passthrough.find(kRoundHeader);
  return r ? text::jsTrim(*r) : std::string();
}

bool isRepresentativeName(const std::string& name, const std::vector<std::string>& representatives) {
  if (name.rfind("대표", 0) == 0) return true;
  return std::find(representatives.begin(), representatives.end(), name) != representatives.end();
}

ReadRows readRows(const Table& table, const RoleMapping& mapping, const ReadRowsOptions& options) {
  ReadRows out;
  out.representatives = options.representatives;
  if (table.size() < 2) {
    if (!table.empty())
      for (const auto& h : table[0]) out.headers.push_back(text::jsTrim(h));
    return out;
  }
  for (const auto& h : table[0]) out.headers.push_back(text::jsTrim(h));
  const auto& headers = out.headers;
  const std::span<const std::vector<std::string>> data(table.data() + 1, table.size() - 1);

  auto col = [&](Role role) { return firstColumnWithRole(headers, mapping, role); };
  const auto groupCol = col(Role::group), subjectCol = col(Role::subject), amountCol = col(Role::amount),
             amount2Col = col(Role::amount2), scoreCol = col(Role::score), timeCol = col(Role::timestamp),
             sourceCol = col(Role::source);
  static const text::Pattern kNickHeader("^(닉네임|nickname)$", "i");
  static const text::Pattern kNoteHeader("^(기타|메모|비고|note|memo|remark)$", "i");
  std::optional<size_t> nickCol;
  std::vector<size_t> passCols, noteCols;
  for (size_t i = 0; i < headers.size(); ++i) {
    const Role role = roleOf(mapping, headers[i]);
    if (!nickCol && role != Role::subject && kNickHeader.test(headers[i])) nickCol = i;
    if (role == Role::passthrough) {
      passCols.push_back(i);
      if (kNoteHeader.test(headers[i])) noteCols.push_back(i);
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
    use.mix = platformMix(headers, data);
    use.detected = decidePlatform(use.mix);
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

  // BJ cells repeat on almost every row: read each distinct cell once.
  std::unordered_map<std::string, GroupCell> groupCells;
  std::vector<std::string> markedNames;
  out.rows.reserve(data.size());

  for (size_t r = 0; r < data.size(); ++r) {
    const auto& cells = data[r];
    const int64_t rowIndex = static_cast<int64_t>(r + 1);
    if (allEmpty(cells)) continue;
    // A lone CSV keeps its total lines in the text; they are no donations.
    if (isTotalRow(cells, totalColumns)) continue;
    const std::string& amountCell = cellAt(cells, amountCol);
    std::optional<int64_t> amount = readAmount(amountCell);
    if (!amount || *amount <= 0) {
      out.refused.push_back({rowIndex, text::jsTrim(amountCell).empty() ? "no-amount" : "invalid-amount", joinCells(cells)});
      continue;
    }
    std::string source = sourceCol ? text::jsTrim(cellAt(cells, sourceCol)) : std::string();
    if (streamDonate) {
      const std::string& code = cellAt(cells, platformCol);
      if (!platformUsed.empty() && !platformFits(platformUsed, platformClassOf(code))) {
        out.refused.push_back({rowIndex, "other-platform", joinCells(cells)});
        continue;
      }
      const int64_t unit = platformUnitKrw(code);
      if (*amount % unit != 0) {
        out.refused.push_back({rowIndex, "not-unit", joinCells(cells)});
        continue;
      }
      *amount /= unit;
      if (unit > 1) out.unitKrw = unit;
      if (text::jsTrim(cellAt(cells, signCol)) == "-") *amount = -*amount;
      source = platformDisplayName(code);
    }

    DonationRow row;
    row.rowIndex = rowIndex;
    const std::string& groupCell = cellAt(cells, groupCol);
    auto it = groupCells.find(groupCell);
    if (it == groupCells.end()) it = groupCells.emplace(groupCell, readGroupCell(groupCell)).first;
    const GroupCell& g = it->second;
    row.groupRaw = g.unassigned ? std::string() : groupCell;
    row.group = g.name;
    row.rank = g.rank;
    if (g.representativeMark && !g.name.empty() &&
        std::find(markedNames.begin(), markedNames.end(), g.name) == markedNames.end())
      markedNames.push_back(g.name);

    SubjectCell subject = splitSubject(cellAt(cells, subjectCol));
    row.subjectNick = !subject.nick.empty() ? subject.nick : text::jsTrim(cellAt(cells, nickCol));
    row.subjectId = !subject.id.empty() ? subject.id : row.subjectNick;
    row.amount = *amount;
    const auto second = readAmount(cellAt(cells, amount2Col));
    row.amount2 = (bonus ? *amount : 0) + second.value_or(0);
    if (scoreCol) row.score = readAmount(cellAt(cells, scoreCol));
    if (timeCol) row.timestamp = cellAt(cells, timeCol);
    row.source = std::move(source);
    row.passthrough.reserve(passCols.size());
    for (size_t c : passCols) row.passthrough[headers[c]] = cellAt(cells, c);
    for (size_t c : noteCols)
      if (cellAt(cells, c).find("수정") != std::string::npos) row.flags.corrected = true;
    row.flags.negativeScore = row.score && *row.score < 0;
    if (options.keepRaw) row.raw = cells;
    out.rows.push_back(std::move(row));
  }

  for (const auto& name : markedNames)
    if (std::find(out.representatives.begin(), out.representatives.end(), name) == out.representatives.end())
      out.representatives.push_back(name);
  for (auto& row : out.rows)
    if (!row.group.empty() &&
        std::find(out.representatives.begin(), out.representatives.end(), row.group) != out.representatives.end())
      row.representative = true;
  return out;
}

}  // namespace tb::import
