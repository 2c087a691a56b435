// Rows of text cells kept flat: every cell a view, rows as ranges of one
// cell list. The texts the views point into are kept alive by the table
// (or by whoever built it over texts that outlive it), so parsing, the
// merge and the interpretation pass views around instead of copying cells.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb::text {

class CellTable {
 public:
  using Row = std::span<const std::string_view>;

  CellTable() = default;

  // Views over rows that outlive the table.
  static CellTable viewOf(const std::vector<std::vector<std::string>>& rows) {
    CellTable t;
    size_t cells = 0;
    for (const auto& row : rows) cells += row.size();
    t.reserve(rows.size(), cells);
    for (const auto& row : rows) {
      for (const auto& cell : row) t.push(cell);
      t.endRow();
    }
    return t;
  }

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  size_t cellCount() const { return cells_.size() - head_; }

  Row operator[](size_t r) const {
    const uint32_t begin = r ? ends_[r - 1] : head_;
    return {cells_.data() + begin, ends_[r] - begin};
  }

  void reserve(size_t rows, size_t cells) {
    ends_.reserve(rows);
    cells_.reserve(cells);
  }

  // Building row by row: cells, then endRow (or dropOpenRow to forget them).
  void push(std::string_view cell) { cells_.push_back(cell); }
  void endRow() { ends_.push_back(static_cast<uint32_t>(cells_.size())); }
  void dropOpenRow() { cells_.resize(openBegin()); }
  size_t openCells() const { return cells_.size() - openBegin(); }
  std::string_view openCell(size_t i) const { return cells_[openBegin() + i]; }
  // Each cell of the open row replaced by what f makes of it (a trimmed view).
  template <class F>
  void mapOpenRow(F&& f) {
    for (size_t i = openBegin(); i < cells_.size(); ++i) cells_[i] = f(cells_[i]);
  }

  // Keeps the rows for which keep(row, index) is true, in order.
  template <class Keep>
  void keepRows(Keep&& keep) {
    uint32_t cellOut = head_, begin = head_;
    size_t rowOut = 0;
    for (size_t r = 0; r < ends_.size(); ++r) {
      const uint32_t end = ends_[r];
      if (keep(Row(cells_.data() + begin, end - begin), r)) {
        if (cellOut != begin) std::copy(cells_.begin() + begin, cells_.begin() + end, cells_.begin() + cellOut);
        cellOut += end - begin;
        ends_[rowOut++] = cellOut;
      }
      begin = end;
    }
    ends_.resize(rowOut);
    cells_.resize(cellOut);
  }

  // Forgets the first row (a header read with the data): its cells stay
  // where they are, unread, so no other cell moves.
  void dropFirstRow() {
    if (ends_.empty()) return;
    head_ = ends_.front();
    ends_.erase(ends_.begin());
  }

  // A text the table keeps; the view stays valid as long as the table or a
  // table sharing its texts lives.
  std::string_view own(std::string text) {
    auto kept = std::make_shared<const std::string>(std::move(text));
    const std::string_view view = *kept;
    owners_.push_back(std::move(kept));
    return view;
  }
  void keep(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }
  // The other table's texts stay alive with this one.
  void share(const CellTable& other) { owners_.insert(owners_.end(), other.owners_.begin(), other.owners_.end()); }

  std::vector<std::vector<std::string>> strings() const {
    std::vector<std::vector<std::string>> out;
    out.reserve(size());
    for (size_t r = 0; r < size(); ++r) {
      const Row row = (*this)[r];
      out.emplace_back(row.begin(), row.end());
    }
    return out;
  }

  friend bool operator==(const CellTable& a, const CellTable& b) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r)
      if (!std::equal(a[r].begin(), a[r].end(), b[r].begin(), b[r].end())) return false;
    return true;
  }
  friend bool operator==(const CellTable& a, const std::vector<std::vector<std::string>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < b.size(); ++r) {
      const Row row = a[r];
      if (row.size() != b[r].size()) return false;
      for (size_t c = 0; c < row.size(); ++c)
        if (row[c] != b[r][c]) return false;
    }
    return true;
  }

 private:
  uint32_t openBegin() const { return ends_.empty() ? head_ : ends_.back(); }

  std::vector<std::string_view> cells_;
  std::vector<uint32_t> ends_;  // one past each row's last cell
  uint32_t head_ = 0;           // cells before the first row: a dropped header
  std::vector<std::shared_ptr<const void>> owners_;
};

// The cell at col, empty past the row's end or without a column.
inline std::string_view cellAt(CellTable::Row row, std::optional<size_t> col) {
  return col && *col < row.size() ? row[*col] : std::string_view();
}

}  // namespace tb::text
