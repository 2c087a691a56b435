// The distinct cell texts of a workbook, each stored once; cells keep only
// the number. Setting a text costs one hash and no copy once the text is
// known, and the writer turns numbers into shared-string indexes by array.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tb::xlsx {

class TextPool {
 public:
  static constexpr uint32_t kEmpty = 0;  // "" in a pool that starts with it

  // Cells' pools start with "" (the text of cells that hold none); a pool
  // that numbers texts in first-use order starts empty.
  explicit TextPool(bool startsWithEmpty = true);

  uint32_t intern(std::string_view text);
  // Valid as long as the pool: texts never move.
  const std::string& at(uint32_t id) const { return texts_[id]; }
  size_t size() const { return texts_.size(); }

 private:
  static constexpr size_t kFirstSlots = 1024;  // a power of two

  void grow();

  std::deque<std::string> texts_;
  std::vector<size_t> hashes_;  // per id
  std::vector<uint32_t> slots_;  // id + 1, 0 = free; open addressing, at most half full
};

}  // namespace tb::xlsx
