/*
 * Collects long record lists as rows of integer cells, with texts stored once in a shared buffer
 * and referred to by number. A list is opened with begin, then filled field by field; each value
 * goes to the list opened last. The result leaves either as buffers plus describe(), or written
 * back into the JSON text by placedIn.
 */
#include "core/api/reply_lists.h"

#include <algorithm>

#include "core/base/append_int.h"
#include "core/base/json.h"
#include "core/import/reply_json.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::api {

void ReplyLists::begin(std::vector<std::string> at, std::vector<std::string> fields, std::vector<bool> isText,
                       size_t spot) {
  lists_.push_back({std::move(at), std::move(fields), std::move(isText), spot, {}});
}

// A text for the page, as it comes: its number in the reply.
uint32_t ReplyLists::keep(std::string_view s) {
  if (!text::isWellFormedUtf8(s)) allUtf8_ = false;
  textBytes_ += s;
  byteEnds_.push_back(static_cast<uint32_t>(textBytes_.size()));
  // Bytes and UTF-16 units are counted side by side because they differ: "가a" adds 4 to byteEnds_
  // but 2 to textEnds_.
  textEnds_.push_back((textEnds_.empty() ? 0 : textEnds_.back()) + static_cast<uint32_t>(text::utf16Length(s)));
  return static_cast<uint32_t>(textEnds_.size() - 1);
}

std::string_view ReplyLists::textAt(int64_t id) const {
  const auto at = static_cast<size_t>(id);
  const size_t begin = at ? byteEnds_[at - 1] : 0;
  return std::string_view(textBytes_).substr(begin, byteEnds_[at] - begin);
}

void ReplyLists::text(std::string_view s) {
  const size_t before = texts_.size();
  const int32_t id = texts_.idOf(s);
  // The id among distinct texts is not the number in the reply, since textOnce takes numbers too.
  // text("A"), textOnce("k"), text("B") give B id 1 but number 2, so sentAs_ holds {0, 2}.
  if (texts_.size() > before) sentAs_.push_back(keep(s));
  lists_.back().cells.push_back(sentAs_[static_cast<size_t>(id)]);
}

void ReplyLists::textOnce(std::string_view s) { lists_.back().cells.push_back(keep(s)); }

void ReplyLists::number(int64_t n) { lists_.back().cells.push_back(n); }

std::string ReplyLists::placedIn(const std::string& valueJson) const {
  std::string out;
  size_t from = 0;
  std::vector<const List*> inOrder;
  for (const List& list : lists_) inOrder.push_back(&list);
  // Spots are offsets into the untouched valueJson, which is copied front to back. Out of order,
  // spot - from would wrap below zero.
  std::sort(inOrder.begin(), inOrder.end(), [](const List* a, const List* b) { return a->spot < b->spot; });
  for (const List* at : inOrder) {
    const List& list = *at;
    out.append(valueJson, from, list.spot - from);
    from = list.spot + 2;  // past the "[]" standing in
    out += '[';
    const size_t width = list.fields.size();
    // Each step takes one row, so the cells must be whole rows in field order.
    for (size_t at = 0; at < list.cells.size(); at += width) {
      if (at) out += ',';
      out += '{';
      for (size_t f = 0; f < width; ++f) {
        if (f) out += ',';
        out += '"';
        out += list.fields[f];  // the program's own ASCII keys
        out += "\":";
        const int64_t cell = list.cells[at + f];
        if (list.isText[f]) import::writeJsonString(out, textAt(cell));
        else appendInt(out, cell);
      }
      out += '}';
    }
    out += ']';
  }
  out.append(valueJson, from);
  return out;
}

std::vector<double> ReplyLists::cellsOf(size_t list) const {
  // Doubles hold whole numbers exactly up to 2^53.
  const auto& cells = lists_[list].cells;
  return std::vector<double>(cells.begin(), cells.end());
}

std::string ReplyLists::describe() const {
  Json lists = Json::array();
  for (const List& list : lists_) {
    Json isText = Json::array();
    for (bool t : list.isText) isText.push_back(t);
    lists.push_back({{"at", list.at}, {"fields", list.fields}, {"isText", isText}, {"rows", list.rows()}});
  }
  return Json{{"texts", textEnds_.size()}, {"lists", lists}}.dump();
}

}  // namespace tb::api
