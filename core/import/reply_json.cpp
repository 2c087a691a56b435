/*
 * Appends import replies to a growing string as JSON, choosing an overload of write() by each
 * value's type, so the long lists never exist as a document. Objects go through Fields, which
 * opens the brace, places commas and keys, and closes the brace when it is destroyed, so nesting
 * follows C++ scope. The writeJson functions run through the reply's keys in a fixed order. For an
 * interpretation the long lists can also be left empty with their offsets noted, or drained to a
 * sink between records; the text after the last drain stays in the string for the caller.
 */
#include "core/import/reply_json.h"

#include <algorithm>
#include <cmath>

#include "core/base/append_int.h"
#include "core/text/byte_scan.h"
#include "core/text/utf8.h"

namespace tb::import {
namespace {

// ---- Values -------------------------------------------------------------

// Declared first so the templates below find every overload.
void write(std::string& out, int64_t v);
void write(std::string& out, bool v);
void write(std::string& out, const std::string& s);
void write(std::string& out, Role role);
void write(std::string& out, const SourceTotal& t);
void write(std::string& out, const UnitTally& t);
void write(std::string& out, const MergedInto& m);
void write(std::string& out, const Performer& p);
void write(std::string& out, const Donor& d);
void write(std::string& out, const UnassignedEntry& u);
void write(std::string& out, const Issue& i);
void write(std::string& out, const Group& g);
void write(std::string& out, const GroupTotals& t);
void write(std::string& out, const GroupResult& r);
void write(std::string& out, const RowFlags& f);
void write(std::string& out, const DonationRow& row);
template <class T>
void write(std::string& out, const std::optional<T>& v);
template <class T>
void write(std::string& out, const std::vector<T>& list);
template <class V>
void write(std::string& out, const OrderedMap<V>& map);

void write(std::string& out, int64_t v) { appendInt(out, v); }

void write(std::string& out, bool v) { out += v ? "true" : "false"; }

void write(std::string& out, const std::string& s) { writeJsonString(out, s); }

void write(std::string& out, Role role) { writeJsonString(out, roleName(role)); }

// Numbers shown as JavaScript holds them: whole values as integers, the rest
// as the JSON library prints a double.
void writeNumber(std::string& out, double x) {
  const Json j = jsonNumber(x);
  if (j.is_number_integer()) write(out, j.get<int64_t>());
  else out += j.dump();
}

template <class T>
void write(std::string& out, const std::optional<T>& v) {
  // An absent value is still written, as null. Keys that should vanish instead are guarded by an
  // if where the object is written, as unitKrw is.
  if (v) write(out, *v);
  else out += "null";
}

template <class T>
void write(std::string& out, const std::vector<T>& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    write(out, list[i]);
  }
  out += ']';
}

template <class V>
void write(std::string& out, const OrderedMap<V>& map) {
  out += '{';
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    writeJsonString(out, key);
    out += ':';
    write(out, value);
  }
  out += '}';
}

// An object written field by field: fields(out) calls field() in order.
class Fields {
 public:
  explicit Fields(std::string& out) : out_(out) { out_ += '{'; }
  // The closing brace comes from the destructor: a temporary closes at its semicolon, a named
  // Fields at the end of its block. An inner object must therefore end before the outer one writes
  // its next key.
  ~Fields() { out_ += '}'; }
  // A copy would write a second closing brace when it is destroyed.
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  template <class T>
  Fields& operator()(std::string_view key, const T& value) {
    // The key goes out before the value's overload is chosen. A double has no overload of its own
    // and goes through number() instead.
    name(key);
    write(out_, value);
    return *this;
  }
  Fields& number(std::string_view key, double value) {
    name(key);
    writeNumber(out_, value);
    return *this;
  }
  Fields& raw(std::string_view key, const Json& value) {
    name(key);
    out_ += value.dump();
    return *this;
  }
  // The key; the caller writes the value.
  std::string& name(std::string_view key) {
    // The comma precedes each key but the first, so optional fields can be dropped at the end
    // without leaving a stray one.
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;  // keys are the program's own ASCII names
    out_ += "\":";
    // This is the same string the object is written to. Exactly one value has to be appended to it
    // before the next key.
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// ---- Records --------------------------------------------------------------

void write(std::string& out, const SourceTotal& t) {
  Fields{out}("amount", t.amount)("amount2", t.amount2)("count", t.count);
}

void write(std::string& out, const UnitTally& t) { Fields{out}("units", t.units)("count", t.count); }

void write(std::string& out, const MergedInto& m) {
  Fields{out}("names", m.names)("count", m.count)("units", m.units);
}

void write(std::string& out, const Performer& p) { Fields{out}("name", p.name)("count", p.count)("units", p.units); }

void write(std::string& out, const Donor& d) {
  Fields{out}("rank", d.rank)("id", d.id)("nick", d.nick)("amount", d.amount)("amount2", d.amount2)("count", d.count)(
      "bySource", d.bySource)
      .number("sharePct", d.sharePct);
}

void write(std::string& out, const UnassignedEntry& u) {
  Fields{out}("key", u.key)("round", u.round)("time", u.time)("nick", u.nick)("amount", u.amount)("source", u.source)(
      "assignedTo", u.assignedTo);
}

void write(std::string& out, const Issue& i) {
  Fields{out}("rowIndex", i.rowIndex)("type", i.type)("group", i.group)("subject", i.subject)("amount", i.amount)(
      "note", i.note);
}

void write(std::string& out, const Group& g) {
  Fields{out}("name", g.name)("isRepresentative", g.isRepresentative)("isUnassigned", g.isUnassigned)("count", g.count)(
      "uniqueSubjects", g.uniqueSubjects)("totalAmount", g.totalAmount)("totalAmount2", g.totalAmount2)(
      "bySource", g.bySource)("donors", g.donors);
}

void write(std::string& out, const GroupTotals& t) {
  Fields{out}("count", t.count)("uniqueSubjects", t.uniqueSubjects)("totalAmount", t.totalAmount)(
      "totalAmount2", t.totalAmount2)("groupCount", t.groupCount);
}

void write(std::string& out, const GroupResult& r) {
  Fields{out}("groups", r.groups)("issues", r.issues)("totals", r.totals);
}

void write(std::string& out, const RowFlags& f) {
  Fields{out}("corrected", f.corrected)("negativeScore", f.negativeScore);
}

void write(std::string& out, const DonationRow& row) {
  Fields f(out);
  f("rowIndex", row.rowIndex)("groupRaw", row.groupRaw)("group", row.group)("rank", row.rank)(
      "subjectId", row.subjectId)("subjectNick", row.subjectNick)("amount", row.amount)("amount2", row.amount2)(
      "score", row.score)("timestamp", row.timestamp)("source", row.source)("passthrough", row.passthrough)(
      "flags", row.flags)("raw", row.raw);
  // The key appears only on representatives' rows; the others leave it out rather than say false.
  if (row.representative) f("representative", true);
}

// Bytes from 0x80 up are not marked, so UTF-8 sequences pass through unchanged.
bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The first byte at or after pos that JSON must escape; s.size() when none.
size_t findEscape(std::string_view s, size_t pos) {
  using namespace text::bytes;
  // The lambda tests a whole word of eight bytes, needsEscape a single byte. Both must mark the
  // same set, or the result would depend on where in the text a byte lies.
  return findMarked(
      s, pos, [](uint64_t w) { return bytesBelow(w, 0x20) | bytesEqual(w, '"') | bytesEqual(w, '\\'); }, needsEscape);
}

// A list whose records may be handed on to the sink as they are written.
template <class T>
void writeSpilling(std::string& out, const std::vector<T>& list, const TextSink* sink, bool linePerRecord = false) {
  // The size is checked after a record is complete, so a piece is at least 1 MiB and may exceed it
  // by most of a record. It also counts what out held before the list began, which is handed on
  // with the first piece. The sink is called without a null check, so it must be given.
  constexpr size_t kBlock = 1 << 20;
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    // Two records come out as "[", newline, record, comma, newline, record, newline, "]"; an empty
    // list stays "[]".
    if (linePerRecord) out += '\n';
    write(out, list[i]);
    if (out.size() >= kBlock) {
      (*sink)(out);
      out.clear();
    }
  }
  if (linePerRecord && !list.empty()) out += '\n';
  out += ']';
}

}  // namespace

void writeJsonString(std::string& out, std::string_view s) {
  // Text that is not UTF-8 goes through the library for its exact error.
  if (!text::isWellFormedUtf8(s)) {
    out += Json(std::string(s)).dump();
    return;
  }
  out += '"';
  size_t run = 0;  // start of the bytes still to copy
  // Unescaped stretches are copied whole. For a"b the quote is found at 1: "a" is appended, run
  // becomes 2, the escaped quote follows, and the append after the loop adds "b".
  for (size_t i = findEscape(s, 0); i < s.size(); i = findEscape(s, i + 1)) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void writeUnassigned(std::string& out, const std::vector<UnassignedEntry>& all, size_t first, size_t count) {
  out += '[';
  // Comparing count with what is left, rather than adding it to first, keeps a huge count from
  // overflowing. With 10 entries, first 8 and count 5 the end is 8 + min(5, 2) = 10; a first past
  // the end gives "[]".
  const size_t end = first < all.size() ? first + std::min(count, all.size() - first) : first;
  for (size_t i = first; i < end; ++i) {
    if (i != first) out += ',';
    write(out, all[i]);
  }
  out += ']';
}

void writeJson(std::string& out, const ImportResult& r) {
  Fields f(out);
  f("name", r.name)("text", r.text);
  std::string& files = f.name("files");
  files += '[';
  for (size_t i = 0; i < r.files.size(); ++i) {
    if (i) files += ',';
    // File reports still go through a document; only the long lists need to avoid one.
    files += toJson(r.files[i]).dump();
  }
  files += ']';
  f("rounds", r.rounds)("representatives", r.representatives);
  if (r.sdPlatform) f("sdPlatform", *r.sdPlatform);
}

void writeJson(std::string& out, const FileInterpretation& fi, ListSpots* spots, const TextSink* sink) {
  // An empty list in place of the whole one; its offset for the caller.
  auto leaveOut = [&](std::string& at, size_t& spot) {
    // The offset is taken before the brackets are added, so it points at the "[". It counts from
    // the start of out, including text already there, and holds only while out is not emptied,
    // which a sink does.
    spot = at.size();
    at += "[]";
  };
  // The key order below is part of the output: moving a field changes the bytes.
  Fields f(out);
  f("headers", fi.headers)("mapping", fi.mapping);
  if (spots) {
    // The block bounds the inner object: r closes "result" at its end, before f goes on with
    // "rows".
    Fields r(f.name("result"));
    r("groups", fi.result.groups);
    leaveOut(r.name("issues"), spots->issues);
    r("totals", fi.result.totals);
  } else if (sink) {
    Fields r(f.name("result"));
    // Each list may empty out several times. That is harmless to the open objects, because Fields
    // keeps only a reference to the string and its comma flag, no position.
    writeSpilling(r.name("groups"), fi.result.groups, sink);
    writeSpilling(r.name("issues"), fi.result.issues, sink);
    r("totals", fi.result.totals);
  } else {
    f("result", fi.result);
  }
  if (sink) writeSpilling(f.name("rows"), fi.rows, sink, true);
  else f("rows", fi.rows);
  f("rowCount", fi.rowCount)("readCount", fi.readCount)("skipped", fi.skipped);
  {
    Fields{f.name("unread")}("bad", fi.unread.bad)("notUnit", fi.unread.notUnit);
  }
  f("totalUnits", fi.totalUnits)("sourceTotals", fi.sourceTotals)("groupSources", fi.groupSources)(
      "groupSites", fi.groupSites)("rounds", fi.rounds);
  if (spots) leaveOut(f.name("unassigned"), spots->unassigned);
  else if (sink) writeSpilling(f.name("unassigned"), fi.unassigned, sink);
  else f("unassigned", fi.unassigned);
  f("fileRanks", fi.fileRanks)("roundBjs", fi.roundBjs)("roundDates", fi.roundDates)("contribution", fi.contribution);
  // Both unitKrw and streamDonate are absent, not null, when the file has none.
  if (fi.unitKrw) f("unitKrw", *fi.unitKrw);
  if (fi.streamDonate) {
    Fields{f.name("streamDonate")}
        .raw("mix", toJson(fi.streamDonate->mix))("detected", fi.streamDonate->detected)("used", fi.streamDonate->used);
  }
  f("merged", fi.merged)("skippedAliases", fi.skippedAliases)("performers", fi.performers)("excluded", fi.excluded);
}

}  // namespace tb::import
