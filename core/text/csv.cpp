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

  // Reads one record into the table's open row; false as soon as the row
  // holds more than maxCells cells (the rest of the record left unread).
  bool readRow(CellTable& table, size_t maxCells = SIZE_MAX) {
    for (size_t cells = 1;; ++cells) {
      const size_t start = pos_;
      table.push(pos_ < s_.size() && s_[pos_] == '"' ? readQuoted(table) : readPlain());
      longestField_ = std::max(longestField_, pos_ - start);
      if (cells > maxCells) return false;
      if (pos_ >= s_.size()) return true;
      const char c = s_[pos_];
      if (c == delim_) {
        ++pos_;
        continue;
      }
      // A line break ends the record: \r\n, \n or \r.
      pos_ += (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ? 2 : 1;
      return true;
    }
  }

  // The longest field read so far, in bytes as written (quotes included).
  size_t longestField() const { return longestField_; }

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
  size_t longestField_ = 0;
  std::array<bool, 256> stop_{};
};

bool isBlankOpenRow(const CellTable& table) { return table.openCells() == 1 && table.openCell(0).empty(); }

// The parse itself; false once a figure passes its bound (the table then
// holds what was read so far, at most one cell and one row past the bounds).
bool parseInto(CellTable& table, std::string_view text, const CsvOptions& options, const CsvShape& bounds) {
  if (text.empty()) return true;
  // Cells per row are not known yet: a guess from the first line's commas,
  // never more than the bounds allow.
  const size_t firstLine = std::min(text.find('\n'), text.size());
  const size_t perRow = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + firstLine, options.delimiter));
  const size_t rowsGuess =
      std::min(std::max<size_t>(1, text.size() / std::max<size_t>(1, firstLine + 1)), bounds.rows);
  table.reserve(rowsGuess, std::min(rowsGuess * perRow, bounds.cells));
  CsvScanner scanner(text, options.delimiter);
  while (!scanner.done()) {
    // The row may hold no more cells than the widest allowed, nor than the
    // bound on all cells leaves.
    const size_t rowCells = std::min(bounds.widestRow, bounds.cells - table.cellCount());
    if (!scanner.readRow(table, rowCells)) return false;
    if (options.skipEmptyLines && isBlankOpenRow(table)) {
      table.dropOpenRow();
      continue;
    }
    if (options.trimCells) table.mapOpenRow([](std::string_view c) { return mayHaveJsSpaceAtEdges(c) ? jsTrimView(c) : c; });
    table.endRow();
    if (table.size() > bounds.rows || scanner.longestField() > bounds.longestField) return false;
  }
  return scanner.longestField() <= bounds.longestField;
}

}  // namespace

bool isPast(const CsvShape& shape, const CsvShape& bounds) {
  return shape.rows > bounds.rows || shape.widestRow > bounds.widestRow || shape.cells > bounds.cells ||
         shape.longestField > bounds.longestField;
}

CellTable parseCsvCells(std::string_view text, const CsvOptions& options) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CellTable table;
  parseInto(table, text, options, kNoCsvBounds);
  return table;
}

BoundedCells parseCsvCellsWithin(std::string_view whole, const CsvOptions& options, const CsvShape& stopPast) {
  std::string_view text = whole;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  BoundedCells out;
  if (parseInto(out.table, text, options, stopPast)) return out;
  // Past a bound: which one, as the measure (stopping where it does) finds it.
  out.table = CellTable();
  const CsvShape shape = measureCsv(whole, options.delimiter, stopPast);
  if (isPast(shape, stopPast)) {
    out.past = shape;
    return out;
  }
  // The two readings disagree on a text the measure accepts: read it whole.
  parseInto(out.table, text, options, kNoCsvBounds);
  return out;
}

CsvShape measureCsv(std::string_view text, char delimiter, const CsvShape& stopPast) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvShape shape;
  size_t pos = 0, rowCells = 0;
  bool rowBlank = true;
  while (pos < text.size() && !isPast(shape, stopPast)) {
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
