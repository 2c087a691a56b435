// The distinct cell styles of a workbook, each stored once; cells keep only
// the index. Repeated edits of a style (grid lines, outlines, the body font)
// are remembered so applying one again costs a probe of a flat table, not a
// new record.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/xlsx/style.h"

namespace tb::xlsx {

// Every field of a style packed into one key: equal keys, equal styles.
void packStyleKey(const Style& style, std::string& key);

class StylePool {
 public:
  static constexpr uint32_t kPlain = 0;  // Style{}

  StylePool();
  StylePool(const StylePool&) = delete;  // remembers pointers into itself
  StylePool& operator=(const StylePool&) = delete;

  uint32_t intern(const Style& style);
  // Valid as long as the pool: records never move.
  const Style& at(uint32_t id) const { return styles_[id]; }
  size_t size() const { return styles_.size(); }

  // A small number for a text an edit depends on (a format, a font name).
  uint32_t textId(std::string_view text);

  // The style `from` after `edit`. The caller names the edit by (op, arg):
  // the same pair must always mean the same change.
  template <class Edit>
  uint32_t derive(uint32_t from, uint32_t op, uint32_t arg, Edit&& edit) {
    if (const Derived* known = findDerived(from, op, arg); known->to != 0) return known->to - 1;
    Style s = styles_[from];
    edit(s);
    const uint32_t id = intern(s);
    rememberDerived({from, op, arg, id + 1});
    return id;
  }

 private:
  struct Derived {
    uint32_t from = 0, op = 0, arg = 0;
    uint32_t to = 0;  // id + 1; 0 = empty
  };
  std::deque<Style> styles_;
  std::unordered_map<std::string, uint32_t> index_;
  struct TextHash {  // lets texts be looked up by string_view
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> texts_;
  // The text asked last: cells in a row mostly ask for the same format again.
  const std::string* lastText_ = nullptr;
  uint32_t lastTextId_ = 0;
  static constexpr size_t kFirstDerivedSlots = 256;  // a power of two
  // The remembered edit (from, op, arg), or the free slot where it goes.
  const Derived* findDerived(uint32_t from, uint32_t op, uint32_t arg) const {
    const uint64_t hash = ((uint64_t(op) << 42) ^ (uint64_t(arg) << 21) ^ from) * 0x9E3779B97F4A7C15ull;
    const size_t mask = derived_.size() - 1;
    for (size_t i = size_t(hash >> 40) & mask;; i = (i + 1) & mask) {
      const Derived& d = derived_[i];
      if (d.to == 0 || (d.from == from && d.op == op && d.arg == arg)) return &d;
    }
  }
  void rememberDerived(const Derived& edit);
  // Open addressing, at most half full.
  std::vector<Derived> derived_ = std::vector<Derived>(kFirstDerivedSlots);
  size_t derivedCount_ = 0;
  std::string keyBuffer_;
};

}  // namespace tb::xlsx
