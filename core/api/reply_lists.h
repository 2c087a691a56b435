// Long lists of flat records in a reply, kept as columns beside its JSON
// text. A season's interpretation lists tens of thousands of unassigned
// donations and row notes; as JSON objects they are most of the reply, and
// the page would spend longer decoding and parsing them than the core spent
// reading the files. Apart, their repeating texts travel once each and
// their numbers as numbers, and the page builds the same objects from them.
// Natively (the CLI, tests) the lists are written back into the text, so
// every reply reads exactly as if they had been written in place.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/text/text_ids.h"

namespace tb::api {

class ReplyLists {
 public:
  struct List {
    std::vector<std::string> at;      // where in the reply value: keys from the top
    std::vector<std::string> fields;  // record keys, in order
    std::vector<bool> isText;         // per field: a text (else a whole number)
    size_t spot = 0;                  // offset of its "[]" in the value's JSON text
    std::vector<int64_t> cells;       // row by row: text numbers and numbers
    size_t rows() const { return fields.empty() ? 0 : cells.size() / fields.size(); }
  };

  // A record field as a list holds it: its key and the member with its value.
  // A text field whose texts rarely repeat (a key per row) is sent as is,
  // without looking for an earlier equal text.
  template <class Record>
  struct Field {
    const char* key;
    std::variant<std::string Record::*, int64_t Record::*> member;
    bool rarelyRepeats = false;
  };

  // A whole list at once: its "[]" stands at `spot` in the value's text.
  template <class Record>
  void add(std::vector<std::string> at, size_t spot, const std::vector<Record>& records,
           std::initializer_list<Field<Record>> fields) {
    std::vector<std::string> keys;
    std::vector<bool> isText;
    for (const auto& f : fields) {
      keys.push_back(f.key);
      isText.push_back(std::holds_alternative<std::string Record::*>(f.member));
    }
    begin(std::move(at), std::move(keys), std::move(isText), spot);
    for (const Record& r : records)
      for (const auto& f : fields) {
        if (const auto* textMember = std::get_if<std::string Record::*>(&f.member))
          f.rarelyRepeats ? textOnce(r.*(*textMember)) : text(r.*(*textMember));
        else number(r.*std::get<int64_t Record::*>(f.member));
      }
  }

  // Starts a list whose "[]" stands at `spot` in the value's text; rows
  // follow with text() and number(), field by field.
  void begin(std::vector<std::string> at, std::vector<std::string> fields, std::vector<bool> isText, size_t spot);
  void text(std::string_view s);
  void textOnce(std::string_view s);  // a text as a new one, equal to an earlier or not
  void number(int64_t n);

  bool empty() const { return lists_.empty(); }
  const std::vector<List>& lists() const { return lists_; }

  // The value's text with every list written in its place.
  std::string placedIn(const std::string& valueJson) const;

  // For the page: false when a text is not UTF-8 (the page could not build
  // it the way the JSON text would fail), then the lists go in the text.
  bool canTravelApart() const { return allUtf8_; }
  // Every text's UTF-8 bytes one after the other (a repeat of a field that
  // repeats is sent once), and where each
  // ends counted in UTF-16 units (the page cuts its decoded string there).
  const std::string& textBytes() const { return textBytes_; }
  const std::vector<uint32_t>& textEnds() const { return textEnds_; }
  // A list's cells as the page's numbers.
  std::vector<double> cellsOf(size_t list) const;
  // {"texts":n,"lists":[{"at":…,"fields":…,"isText":…,"rows":n},…]}
  std::string describe() const;

 private:
  std::vector<List> lists_;
  uint32_t keep(std::string_view s);
  std::string_view textAt(int64_t id) const;

  text::TextIds texts_;
  std::vector<uint32_t> sentAs_;  // per text of texts_, its number in the reply
  std::string textBytes_;
  std::vector<uint32_t> byteEnds_;  // where each text ends in textBytes_
  std::vector<uint32_t> textEnds_;
  bool allUtf8_ = true;
};

}  // namespace tb::api
