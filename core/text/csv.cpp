#include "core/text/csv.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/text/byte_scan.h"
#include "core/text/unicode.h"

namespace tb::text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kGuessLines = 10;
constexpr double kGuessMinFields = 1.99;  // a delimiter must split lines into two or more

// Reads records as views into the text; a quoted field that needs undoing
// ("" inside, or text after the closing quote) is built once and kept by
// the table.
class CsvScanner {
 public:
  CsvScanner(std::string_view text, char delimiter) : s_(text), delim_(delimiter) {
    stop_[static_cast<unsigned char>(delimiter)] = true;
    stop_['\n'] = stop_['\r'] = true;
  }

  bool done() const { return pos_ >= s_.size(); }

  // Reads one record into the table's open row.
  void readRow(CellTable& table) {
    for (;;) {
      table.push(pos_ < s_.size() && s_[pos_] == '"' ? readQuoted(table) : readPlain());
      if (pos_ >= s_.size()) return;
      const char c = s_[pos_];
      if (c == delim_) {
        ++pos_;
        continue;
      }
      // A line break ends the record: \r\n, \n or \r.
      pos_ += (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ? 2 : 1;
      return;
    }
  }

 private:
  bool stopsAt(size_t i) const { return stop_[static_cast<unsigned char>(s_[i])]; }

  std::string_view readPlain() {
    const size_t start = pos_;
    pos_ = bytes::findAnyOf(s_, pos_, delim_, '\n', '\r');
    return s_.substr(start, pos_ - start);
  }

  // "" inside quotes is one quote; text after the closing quote up to the
  // next delimiter is kept as written. Without a closing quote the rest of
  // the text is the field.
  std::string_view readQuoted(CellTable& table) {
    const size_t start = ++pos_;
    size_t q = s_.find('"', pos_);
    if (q == std::string_view::npos) {
      pos_ = s_.size();
      return s_.substr(start);
    }
    if (q + 1 >= s_.size() || stopsAt(q + 1)) {
      pos_ = q + 1;
      return s_.substr(start, q - start);
    }
    std::string field;
    for (;;) {
      if (q == std::string_view::npos) {
        field.append(s_.data() + pos_, s_.size() - pos_);
        pos_ = s_.size();
        break;
      }
      field.append(s_.data() + pos_, q - pos_);
      pos_ = q + 1;
      if (pos_ < s_.size() && s_[pos_] == '"') {
        field.push_back('"');
        q = s_.find('"', ++pos_);
        continue;
      }
      field.append(readPlain());
      break;
    }
    return table.own(std::move(field));
  }

  std::string_view s_;
  char delim_;
  size_t pos_ = 0;
  std::array<bool, 256> stop_{};
};

bool isBlankOpenRow(const CellTable& table) { return table.openCells() == 1 && table.openCell(0).empty(); }

}  // namespace

CellTable parseCsvCells(std::string_view text, const CsvOptions& options) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CellTable table;
  if (text.empty()) return table;
  // Cells per row are not known yet: a guess from the first line's commas.
  const size_t firstLine = std::min(text.find('\n'), text.size());
  const size_t perRow = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + firstLine, options.delimiter));
  const size_t rowsGuess = std::max<size_t>(1, text.size() / std::max<size_t>(1, firstLine + 1));
  table.reserve(rowsGuess, rowsGuess * perRow);
  CsvScanner scanner(text, options.delimiter);
  while (!scanner.done()) {
    scanner.readRow(table);
    if (options.skipEmptyLines && isBlankOpenRow(table)) {
      table.dropOpenRow();
      continue;
    }
    if (options.trimCells) table.mapOpenRow([](std::string_view c) { return mayHaveJsSpaceAtEdges(c) ? jsTrimView(c) : c; });
    table.endRow();
  }
  return table;
}

CsvShape measureCsv(std::string_view text, char delimiter, const CsvShape& stopPast) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvShape shape;
  size_t pos = 0, rowCells = 0;
  bool rowBlank = true;
  auto past = [&] {
    return shape.rows > stopPast.rows || shape.widestRow > stopPast.widestRow || shape.cells > stopPast.cells ||
           shape.longestField > stopPast.longestField;
  };
  while (pos < text.size() && !past()) {
    const size_t start = pos;
    const bool quoted = text[pos] == '"';
    if (quoted) {
      // To the closing quote ("" stays inside), then on to the delimiter.
      for (++pos;;) {
        pos = text.find('"', pos);
        if (pos == std::string_view::npos || pos + 1 >= text.size() || text[pos + 1] != '"') break;
        pos += 2;
      }
      pos = pos == std::string_view::npos ? text.size() : bytes::findAnyOf(text, pos + 1, delimiter, '\n', '\r');
    } else {
      pos = bytes::findAnyOf(text, pos, delimiter, '\n', '\r');
    }
    shape.longestField = std::max(shape.longestField, pos - start);
    // A field is empty as parsed when nothing, only "", or a last lone " was written.
    const size_t written = pos - start;
    rowBlank = rowBlank && (quoted ? (written == 2 && text[start + 1] == '"') || (written == 1 && pos == text.size())
                                   : written == 0);
    ++rowCells;
    const bool rowEnds = pos >= text.size() || text[pos] != delimiter;
    if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    if (!rowEnds) continue;
    if (!(rowBlank && rowCells == 1)) {
      ++shape.rows;
      shape.cells += rowCells;
      shape.widestRow = std::max(shape.widestRow, rowCells);
    }
    rowCells = 0;
    rowBlank = true;
  }
  // A text ending in a delimiter leaves its last row open.
  if (rowCells > 0) {
    ++shape.rows;
    shape.cells += rowCells + 1;
    shape.widestRow = std::max(shape.widestRow, rowCells + 1);
  }
  return shape;
}

std::vector<CsvRow> parseCsv(std::string_view text, const CsvOptions& options) {
  return parseCsvCells(text, options).strings();
}

char guessDelimiter(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  char best = ',';
  double bestDelta = 0, bestAvg = 0;
  bool found = false;
  for (char candidate : {',', '\t', ';'}) {
    CsvScanner scanner(text, candidate);
    CellTable row;
    size_t lines = 0, fields = 0;
    long delta = 0;
    long previous = -1;
    while (!scanner.done() && lines < kGuessLines) {
      row.dropOpenRow();
      scanner.readRow(row);
      if (isBlankOpenRow(row)) continue;
      const size_t count = row.openCells();
      ++lines;
      fields += count;
      if (previous >= 0) delta += std::labs(static_cast<long>(count) - previous);
      previous = static_cast<long>(count);
    }
    if (lines == 0) continue;
    const double avg = static_cast<double>(fields) / static_cast<double>(lines);
    if (avg <= kGuessMinFields) continue;
    if (!found || delta < bestDelta || (delta == bestDelta && avg > bestAvg)) {
      found = true;
      best = candidate;
      bestDelta = static_cast<double>(delta);
      bestAvg = avg;
    }
  }
  return best;
}

void appendCsvField(std::string& out, std::string_view value, char delimiter) {
  const bool quoted = std::any_of(value.begin(), value.end(),
                                  [&](char c) { return c == delimiter || c == '"' || c == '\n' || c == '\r'; });
  if (!quoted) {
    out.append(value);
    return;
  }
  out.push_back('"');
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string csvField(std::string_view value, char delimiter) {
  std::string out;
  appendCsvField(out, value, delimiter);
  return out;
}

}  // namespace tb::text
