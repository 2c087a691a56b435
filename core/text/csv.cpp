#include "core/text/csv.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/text/unicode.h"

namespace tb::text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kGuessLines = 10;
constexpr double kGuessMinFields = 1.99;  // a delimiter must split lines into two or more

class CsvScanner {
 public:
  CsvScanner(std::string_view text, char delimiter) : s_(text), delim_(delimiter) {
    stop_[static_cast<unsigned char>(delimiter)] = true;
    stop_['\n'] = stop_['\r'] = true;
  }

  bool done() const { return pos_ >= s_.size(); }

  // Reads one record; the fields land in row (reusing its strings).
  void readRow(CsvRow& row, size_t& count) {
    count = 0;
    for (;;) {
      std::string& field = slot(row, count++);
      field.clear();
      if (pos_ < s_.size() && s_[pos_] == '"') readQuoted(field);
      else readPlain(field);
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
  static std::string& slot(CsvRow& row, size_t i) {
    if (row.size() <= i) row.emplace_back();
    return row[i];
  }

  void readPlain(std::string& field) {
    const size_t start = pos_;
    while (pos_ < s_.size() && !stop_[static_cast<unsigned char>(s_[pos_])]) ++pos_;
    field.append(s_.data() + start, pos_ - start);
  }

  // "" inside quotes is one quote; text after the closing quote up to the
  // next delimiter is kept as written. Without a closing quote the rest of
  // the text is the field.
  void readQuoted(std::string& field) {
    ++pos_;
    for (;;) {
      const size_t q = s_.find('"', pos_);
      if (q == std::string_view::npos) {
        field.append(s_.data() + pos_, s_.size() - pos_);
        pos_ = s_.size();
        return;
      }
      field.append(s_.data() + pos_, q - pos_);
      pos_ = q + 1;
      if (pos_ < s_.size() && s_[pos_] == '"') {
        field.push_back('"');
        ++pos_;
        continue;
      }
      readPlain(field);
      return;
    }
  }

  std::string_view s_;
  char delim_;
  size_t pos_ = 0;
  std::array<bool, 256> stop_{};
};

bool isBlankRow(const CsvRow& row, size_t count) { return count == 1 && row[0].empty(); }

bool needsTrim(const std::string& s) {
  if (s.empty()) return false;
  const auto edge = [](unsigned char c) { return c >= 0x80 || c == ' ' || (c >= 0x09 && c <= 0x0D); };
  return edge(s.front()) || edge(s.back());
}

}  // namespace

std::vector<CsvRow> parseCsv(std::string_view text, const CsvOptions& options) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<CsvRow> rows;
  if (text.empty()) return rows;
  CsvScanner scanner(text, options.delimiter);
  CsvRow row;
  size_t count = 0;
  while (!scanner.done()) {
    scanner.readRow(row, count);
    if (options.skipEmptyLines && isBlankRow(row, count)) continue;
    CsvRow out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      out.push_back(std::move(row[i]));
      if (options.trimCells && needsTrim(out.back())) {
        const std::string_view kept = jsTrimView(out.back());
        if (kept.size() != out.back().size()) out.back() = std::string(kept);
      }
    }
    rows.push_back(std::move(out));
  }
  return rows;
}

char guessDelimiter(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  char best = ',';
  double bestDelta = 0, bestAvg = 0;
  bool found = false;
  for (char candidate : {',', '\t', ';'}) {
    CsvScanner scanner(text, candidate);
    CsvRow row;
    size_t count = 0, lines = 0, fields = 0;
    long delta = 0;
    long previous = -1;
    while (!scanner.done() && lines < kGuessLines) {
      scanner.readRow(row, count);
      if (isBlankRow(row, count)) continue;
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
