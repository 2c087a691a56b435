// The distinct cell texts of a workbook, each stored once; cells keep only
// the number. Setting a text costs one hash and no copy once the text is
// known, and the writer turns numbers into shared-string indexes by array.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/text/text_ids.h"

namespace tb::xlsx {

class TextPool {
 public:
  static constexpr uint32_t kEmpty = 0;  // "" in a pool that starts with it

  // Cells' pools start with "" (the text of cells that hold none); a pool
  // that numbers texts in first-use order starts empty.
  explicit TextPool(bool startsWithEmpty = true) {
    if (startsWithEmpty) intern("");
  }

  uint32_t intern(std::string_view text) { return static_cast<uint32_t>(ids_.idOf(text)); }
  // Valid as long as the pool: texts never move.
  std::string_view at(uint32_t id) const { return ids_.text(static_cast<int32_t>(id)); }
  size_t size() const { return ids_.size(); }

 private:
  text::TextIds ids_;
};

}  // namespace tb::xlsx
