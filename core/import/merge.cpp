// The merged path of an import: files in name order, rows repeated across
// files counted once, headers united, a round column added, one CSV out.
#include <algorithm>

#include "core/base/jsnumber.h"
#include "core/import/import_files.h"
#include "core/import/names.h"
#include "core/import/platforms.h"
#include "core/import/roles.h"
#include "core/import/rounds.h"
#include "core/import/row_key_ids.h"
#include "core/text/csv.h"
#include "core/text/text_ids.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

using text::cellAt;
using Row = text::CellTable::Row;

// Compares exactly, and the first of equal headers wins.
std::optional<size_t> columnNamed(const std::vector<std::string>& headers, std::string_view name) {
  for (size_t i = 0; i < headers.size(); ++i)
    if (headers[i] == name) return i;
  return std::nullopt;
}

// Row keys numbered once: every later count is an array index, not a hash
// of the whole key again.
constexpr int32_t kNoKey = -1;

// The key of every row of one file (kNoKey: the row has none).
std::vector<int32_t> rowKeyIds(const ReadFile& file, const std::string& nameRound, RowKeyIds& ids) {
  const auto& headers = file.table.headers;
  std::vector<int32_t> out(file.table.rows.size(), kNoKey);
  const CoreColumns core = coreColumns(headers);
  // Without a time and an amount column no row gets a key, so none of the file's rows can be
  // dropped as a repeat.
  if (!core.timestamp || !core.amount) return out;
  const auto roundCol = columnNamed(headers, kRoundHeader);
  for (size_t r = 0; r < file.table.rows.size(); ++r) {
    const Row row = file.table.rows[r];
    const std::string_view stamp = cellAt(row, core.timestamp);
    if (stamp.empty()) continue;
    // A round column in the file takes precedence over the round in its name, even where its cell
    // is empty. Numbers come from the one RowKeyIds shared by all files, which makes them
    // comparable between files.
    out[r] = ids.idOf({roundCol ? cellAt(row, roundCol) : std::string_view(nameRound), stamp,
                       cellAt(row, core.subject), cellAt(row, core.amount), text::jsTrimView(cellAt(row, core.source))});
  }
  return out;
}

// How often each key occurs in one file, sorted by key.
using IdCounts = std::vector<std::pair<int32_t, int64_t>>;

// Takes a copy because it sorts; the caller's list must stay in row order. The numbers 4, 2, 4
// become the pairs (2, 1) and (4, 2).
IdCounts countIds(std::vector<int32_t> ids) {
  std::erase(ids, kNoKey);
  std::sort(ids.begin(), ids.end());
  IdCounts out;
  for (size_t i = 0; i < ids.size();) {
    size_t j = i;
    while (j < ids.size() && ids[j] == ids[i]) ++j;
    out.emplace_back(ids[i], static_cast<int64_t>(j - i));
    i = j;
  }
  return out;
}

// True when outer has each key of inner at least as often. Outer (2, 1), (4, 2) includes (4, 2)
// but not (2, 2). Both lists must be sorted by key, since the search goes on from the last hit and
// never back.
bool includes(const IdCounts& outer, const IdCounts& inner) {
  if (inner.size() > outer.size()) return false;
  auto at = outer.begin();
  for (const auto& [k, n] : inner) {
    at = std::lower_bound(at, outer.end(), k, [](const auto& p, int32_t key) { return p.first < key; });
    if (at == outer.end() || at->first != k || at->second < n) return false;
  }
  return true;
}

double amountNumber(std::string_view cell) {
  std::string s(cell);
  // Commas go first, so "1,500" reads as 1500; a cell that is no number adds 0 to the report.
  std::erase(s, ',');
  return jsParseNumber(s).value_or(0);
}

// Keys lead with the round: when every file's rows take it from the file's
// name (no round column) and no two names give the same round, no key can
// occur in two files, and a repeat within one file is kept.
bool roundsKeepFilesApart(const std::vector<ReadFile>& files, const std::vector<std::string>& nameRounds) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (columnNamed(files[i].table.headers, kRoundHeader)) return false;
    // Two names without a round are equal as empty text, so such files are compared row by row.
    for (size_t j = 0; j < i; ++j)
      if (nameRounds[j] == nameRounds[i]) return false;
  }
  return true;
}

void dropRepeats(std::vector<ReadFile>& files, const std::vector<size_t>& order) {
  const size_t n = files.size();
  // Rounds from the name only ("3회차", "3화"); date labels do not key rows.
  std::vector<std::string> nameRounds(n);
  for (size_t i = 0; i < n; ++i) nameRounds[i] = roundOfFileName(files[i].report.name);
  if (roundsKeepFilesApart(files, nameRounds)) return;
  std::vector<std::vector<int32_t>> ids(n);
  std::vector<IdCounts> sets(n);
  std::vector<int64_t> totals(n, 0);
  size_t rowCount = 0;
  for (const auto& f : files) rowCount += f.table.rows.size();
  RowKeyIds idOf(rowCount);
  for (size_t i = 0; i < n; ++i) {
    ids[i] = rowKeyIds(files[i], nameRounds[i], idOf);
    sets[i] = countIds(ids[i]);
    // Counts keyed rows with their repeats, unlike the size of the set, which counts distinct
    // keys.
    totals[i] = static_cast<int64_t>(std::count_if(ids[i].begin(), ids[i].end(), [](int32_t id) { return id != kNoKey; }));
  }
  std::vector<size_t> position(n);
  // The inverse of order: from a file's index to its place by name.
  for (size_t p = 0; p < n; ++p) position[order[p]] = p;

  std::vector<std::optional<size_t>> container(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t p = 0; p < n; ++p) {
      const size_t j = order[p];
      if (j == i) continue;
      // Equal totals are decided by name order, so two identical files cannot contain each other:
      // the earlier one is the container and the later one loses its rows.
      const bool bigger = totals[j] > totals[i] || (totals[j] == totals[i] && position[j] < position[i]);
      if (!bigger || !includes(sets[j], sets[i])) continue;
      // The largest container is chosen; among equally large ones the first by name stays.
      if (!container[i] || totals[j] > totals[*container[i]]) container[i] = j;
    }
  }

  // Contained files come last, so repeats are taken out of the smaller file and the fuller one
  // stays complete.
  std::vector<size_t> sequence;
  for (size_t j : order)
    if (!container[j]) sequence.push_back(j);
  for (size_t j : order)
    if (container[j]) sequence.push_back(j);

  const size_t keyCount = idOf.size();
  // All four are indexed by key number: copies kept in earlier files, copies seen and kept in the
  // current one, and the first file that kept the key, where n means none yet.
  std::vector<int64_t> keptEarlier(keyCount, 0), seenHere(keyCount, 0), keptHere(keyCount, 0);
  std::vector<size_t> firstKeeper(keyCount, n);
  std::vector<int32_t> touched;
  for (size_t i : sequence) {
    ReadFile& file = files[i];
    const CoreColumns core = coreColumns(file.table.headers);
    DuplicateReport report;
    std::optional<size_t> firstSource;
    touched.clear();
    file.table.rows.keepRows([&](Row row, size_t r) {
      const int32_t id = ids[i][r];
      if (id == kNoKey) return true;
      // Noted at the key's first sight in this file, so that just these counters are reset
      // afterwards.
      if (seenHere[id] == 0 && keptHere[id] == 0) touched.push_back(id);
      const int64_t occurrence = ++seenHere[id];
      // The nth copy in this file is a repeat when earlier files kept at least n. With 2 kept
      // earlier and 3 here, the first two are dropped and the third stays.
      if (keptEarlier[id] >= occurrence) {
        report.rows += 1;
        report.amount += amountNumber(cellAt(row, core.amount));
        // A key kept earlier has a first keeper, so a dropped row can name its source.
        if (!firstSource) firstSource = firstKeeper[id];
        return false;
      }
      ++keptHere[id];
      if (firstKeeper[id] == n) firstKeeper[id] = i;
      return true;
    });
    for (int32_t id : touched) {
      // Added only after the whole file has been read; adding during the pass would make the
      // file's own repeats count as copies from elsewhere. In the example above the count becomes
      // 3.
      keptEarlier[id] += keptHere[id];
      keptHere[id] = 0;
      seenHere[id] = 0;
    }
    if (report.rows > 0) {
      // A container of equal size does not count as within; the report then names the file that
      // first kept the repeated row.
      const bool smaller = container[i] && totals[i] < totals[*container[i]];
      report.within = smaller;
      report.sameAs = files[smaller ? *container[i] : *firstSource].report.name;
      report.whole = file.table.rows.empty();
      file.report.duplicates = report;
    }
    file.report.rows = static_cast<int64_t>(file.table.rows.size());
  }
}

}  // namespace

Result<ImportResult> mergeFiles(std::vector<ReadFile> files, const std::vector<std::string>& rounds,
                                MergedRows* merged) {
  const size_t n = files.size();
  ImportResult result;

  // BJ cells repeat on almost every row: each distinct cell is read once.
  text::TextIds seenGroupCells;
  // Runs before repeats are dropped, so a representative mark on a row that is about to go is
  // still found.
  for (const auto& file : files) {
    const auto groupCol = coreColumns(file.table.headers).group;
    if (!groupCol) continue;
    std::string_view last;
    bool any = false;
    for (size_t r = 0; r < file.table.rows.size(); ++r) {
      const std::string_view cell = cellAt(file.table.rows[r], groupCol);
      // Runs of one BJ skip the lookup.
      if (any && text::sameText(cell, last)) continue;
      any = true;
      last = cell;
      const size_t seen = seenGroupCells.size();
      // A new cell gets a number equal to the old size, a known one gets a smaller number: with 5
      // cells seen, 5 is new and 3 is not.
      if (seenGroupCells.idOf(cell) < static_cast<int32_t>(seen)) continue;
      const GroupCell g = readGroupCell(cell);
      if (g.representativeMark && !g.name.empty() &&
          std::find(result.representatives.begin(), result.representatives.end(), g.name) ==
              result.representatives.end())
        result.representatives.push_back(g.name);
    }
  }

  std::vector<std::string> nfcNames;
  // Composed names make the order independent of how the file system stores Hangul.
  for (const auto& f : files) nfcNames.push_back(text::nfc(f.report.name));
  const std::vector<size_t> order = text::koSortOrder(nfcNames);

  if (n > 1) dropRepeats(files, order);

  std::vector<std::string> unionHeaders;
  // Headers join in name order at their first appearance. Blank ones are left out, so a column
  // without a header is not carried over.
  for (size_t i : order)
    for (const auto& h : files[i].table.headers)
      if (!h.empty() && std::find(unionHeaders.begin(), unionHeaders.end(), h) == unionHeaders.end())
        unionHeaders.push_back(h);

  if (n > 1) {
    const RoleMapping mapping = detectRoles(unionHeaders);
    // A file lacking the amount or group column under the shared name would give blank cells
    // there, so the merge refuses and names all files that lack it.
    for (Role role : {Role::amount, Role::group}) {
      const auto col = firstColumnWithRole(unionHeaders, mapping, role);
      if (!col) continue;
      const std::string& header = unionHeaders[*col];
      std::string missing;
      for (size_t i = 0; i < n; ++i) {
        if (columnNamed(files[i].table.headers, header)) continue;
        if (!missing.empty()) missing += ", ";
        missing += files[i].report.name;
      }
      if (!missing.empty())
        return fail("파일마다 칸 이름이 달라 합칠 수 없어요. " + missing + " 에는 「" + header +
                    "」 칸이 없어요. 같은 곳에서 받은 파일끼리 넣어 주세요.");
    }
  }

  const bool anyRound = std::any_of(rounds.begin(), rounds.end(), [](const std::string& r) { return !r.empty(); });
  // The round column is added at the end, and only when some file has a round and no file brings
  // the column itself.
  if (anyRound && !columnNamed(unionHeaders, kRoundHeader)) unionHeaders.push_back(std::string(kRoundHeader));
  const auto unionRound = columnNamed(unionHeaders, kRoundHeader);

  // Without headers the text's first line would be blank and parse
  // differently: those rows are left to the text.
  const bool withRows = merged && !unionHeaders.empty();
  const bool withText = !withRows || merged->withText;
  // Written back, so the caller can tell whether the result carries text: it does whenever the
  // rows could not be handed on.
  if (merged) merged->withText = withText;
  std::string csv;
  if (withText) {
    // The cells and a round label per row: one allocation for the whole text.
    size_t estimate = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t r = 0; r < files[i].table.rows.size(); ++r) {
        // Quotes added around fields are not counted; the estimate only spares reallocation and
        // need not be exact.
        estimate += rounds[i].size() + 2;
        for (const std::string_view cell : files[i].table.rows[r]) estimate += cell.size() + 1;
      }
    csv.reserve(estimate);
  }
  auto writeRow = [&](const auto& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c) csv += ',';
      text::appendCsvField(csv, cells[c]);
    }
    csv += '\n';
  };
  // The merged rows view the files' cells; the table keeps their texts.
  text::CellTable table;
  if (withRows) {
    size_t rowCount = 1;
    for (const auto& f : files) {
      rowCount += f.table.rows.size();
      // The files end with this function, so the table takes a share in the texts its cells will
      // point into.
      table.share(f.table.rows);
    }
    table.reserve(rowCount, rowCount * unionHeaders.size());
    // The headers live on the heap behind a shared pointer, so the views pushed next stay valid
    // when the pointer and the table are moved.
    auto headers = std::make_shared<const std::vector<std::string>>(unionHeaders);
    for (const auto& h : *headers) table.push(h);
    table.endRow();
    table.keep(std::move(headers));
  }
  if (withText) writeRow(unionHeaders);
  std::vector<std::string> keptRounds;
  for (size_t i : order) {
    auto& source = files[i].table;
    std::vector<std::optional<size_t>> from(unionHeaders.size());
    // For each united column, its place in this file, or none when the file lacks it.
    for (size_t c = 0; c < unionHeaders.size(); ++c) from[c] = columnNamed(source.headers, unionHeaders[c]);
    // A file with its own round column keeps those cells; the label fills in only for files
    // without one.
    const bool fillRound = unionRound && !from[*unionRound];
    // The labels belong to the caller, so the table needs its own copy; for the text alone a view
    // lasts long enough.
    const std::string_view round = fillRound && withRows ? table.own(rounds[i]) : std::string_view(rounds[i]);
    const size_t width = unionHeaders.size();
    std::vector<std::string_view> out(width);
    for (size_t r = 0; r < source.rows.size(); ++r) {
      const Row row = source.rows[r];
      auto cell = [&](size_t c) { return fillRound && c == *unionRound ? round : cellAt(row, from[c]); };
      if (withText) {
        for (size_t c = 0; c < width; ++c) out[c] = cell(c);
        writeRow(out);
      }
      // A lone empty cell is a blank line in the text, which parsing skips.
      if (!withRows || (width == 1 && cell(0).empty())) continue;
      // Straight into the table: no row of views in between.
      for (size_t c = 0; c < width; ++c) table.push(cell(c));
      table.endRow();
    }
    // A file whose rows were all dropped as repeats adds no round to the result.
    if (!source.rows.empty() && !rounds[i].empty() &&
        std::find(keptRounds.begin(), keptRounds.end(), rounds[i]) == keptRounds.end())
      keptRounds.push_back(rounds[i]);
  }
  if (withRows) merged->table = std::move(table);

  std::optional<PlatformMix> mix;
  for (size_t i = 0; i < n; ++i) {
    files[i].report.round = rounds[i];
    // The mixes are added up first and the platform is decided once, over all files together.
    if (files[i].mix) mix = mix ? addMixes(*mix, *files[i].mix) : *files[i].mix;
    result.files.push_back(files[i].report);
  }
  if (mix) result.sdPlatform = decidePlatform(*mix);
  const std::string& first = files[order[0]].report.name;
  // Three files are named after the first by name order, followed by "외 2개".
  result.name = n == 1 ? first : first + " 외 " + std::to_string(n - 1) + "개";
  result.text = std::move(csv);
  result.rounds = orderRounds(keptRounds);
  return result;
}

}  // namespace tb::import
