/*
 * Packs a style into a byte string and uses that as the hash key, so that a style's id is simply
 * its position in the record list. Remembered edits and texts are numbered beside it, and no id is
 * ever taken back or reused. The constructor interns the plain style first, which is what makes
 * kPlain 0.
 */
#include "core/xlsx/style_pool.h"

namespace tb::xlsx {
namespace {

// The flag keeps unset apart from "": unset packs as '0', an empty text as '1', each followed by
// the separator.
void packOptional(std::string& k, const std::optional<std::string>& v) {
  k += v ? '1' : '0';
  if (v) k += *v;
  k += '\x1f';
}

template <class T>
void packValue(std::string& k, const std::optional<T>& v) {
  k += v ? '1' : '0';
  if (v) k.append(reinterpret_cast<const char*>(&*v), sizeof(T));
  k += '\x1f';
}

void packEdge(std::string& k, const BorderEdge& e) {
  k += e.style;
  k += '\x1e';
  k += e.color;
  k += '\x1f';
}

}  // namespace

void packStyleKey(const Style& s, std::string& k) {
  k.clear();
  packOptional(k, s.font.name);
  packValue(k, s.font.size);
  packValue(k, s.font.bold);
  packValue(k, s.font.italic);
  packValue(k, s.font.underline);
  packOptional(k, s.font.color);
  k += s.fill;
  k += '\x1f';
  packEdge(k, s.border.left);
  packEdge(k, s.border.right);
  packEdge(k, s.border.top);
  packEdge(k, s.border.bottom);
  k += s.alignment.horizontal;
  k += '\x1f';
  k += s.alignment.vertical;
  k += '\x1f';
  k += s.alignment.wrap ? '1' : '0';
  k.append(reinterpret_cast<const char*>(&s.alignment.indent), sizeof(int));
  // The format comes last and the indent has a fixed size, so neither needs a separator.
  k += s.numFmt;
}

StylePool::StylePool() { intern(Style{}); }

uint32_t StylePool::intern(const Style& style) {
  packStyleKey(style, keyBuffer_);
  auto [it, added] = index_.try_emplace(keyBuffer_, uint32_t(styles_.size()));
  if (added) styles_.push_back(style);
  return it->second;
}

void StylePool::rememberDerived(const Derived& edit) {
  // Doubles before the table gets more than half full: with 256 slots, the 129th entry gives 258 >
  // 256. Free slots must remain, because findDerived stops only at a match or a free slot.
  if ((derivedCount_ + 1) * 2 > derived_.size()) {
    std::vector<Derived> old(derived_.size() * 2);
    old.swap(derived_);
    derivedCount_ = 0;
    for (const Derived& d : old) {
      if (d.to == 0) continue;
      *const_cast<Derived*>(findDerived(d.from, d.op, d.arg)) = d;
      ++derivedCount_;
    }
  }
  *const_cast<Derived*>(findDerived(edit.from, edit.op, edit.arg)) = edit;
  ++derivedCount_;
}

uint32_t StylePool::textId(std::string_view text) {
  if (lastText_ && *lastText_ == text) return lastTextId_;
  auto it = texts_.find(text);
  if (it == texts_.end()) it = texts_.emplace(std::string(text), uint32_t(texts_.size())).first;
  lastText_ = &it->first;  // map keys never move
  lastTextId_ = it->second;
  return it->second;
}

}  // namespace tb::xlsx
