/*
 * Turns the small XML parts of a workbook into plain lists, one forward pass over XmlPull events
 * for each. The readers share one loop: Done returns what was collected, Failed returns the
 * parser's error and drops the partial result, and other events update the state. Position carries
 * meaning in the shared strings and date styles, because cells refer to both by index, so no entry
 * may be skipped or reordered.
 */
#include "core/xlsx/package_parts.h"

#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

#include "core/xlsx/date_format.h"
#include "core/xlsx/limits.h"
#include "core/xlsx/xml_pull.h"

namespace tb::xlsx::inline reading {
namespace {

// "xl/worksheets/../media/a.png" → "xl/media/a.png".
std::string normalizePath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so a path cannot climb above the package
      // root: "../../a" becomes "a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// A target with a leading slash starts at the package root; others start in the directory of the
// part that owns the relationship. "worksheets/sheet1.xml" from "xl/workbook.xml" gives
// "xl/worksheets/sheet1.xml".
std::string resolveTarget(std::string_view target, std::string_view partName) {
  if (!target.empty() && target[0] == '/') return normalizePath(target);
  size_t slash = partName.rfind('/');
  std::string base(slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1));
  return normalizePath(base + std::string(target));
}

bool isTrue(std::string_view v) { return v == "1" || v == "true"; }

// Gives -1 for empty text, trailing characters, negatives and values above 1,000,000. That bound
// also catches numbers strtol had to clamp and keeps the cast to int in range.
int parseIndex(const std::string& text) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || v < 0 || v > 1'000'000) return -1;
  return static_cast<int>(v);
}

}  // namespace

Result<std::vector<Relationship>> readRelationships(std::string_view xml, std::string_view partName) {
  std::vector<Relationship> out;
  XmlPull x(xml);
  std::string mode;
  for (;;) {
    auto e = x.next();
    if (e == XmlPull::Event::Done) return out;
    if (e == XmlPull::Event::Failed) return fail(x.error());
    if (e != XmlPull::Event::Start || x.name() != "Relationship") continue;
    Relationship r;
    x.attribute("Id", r.id);
    x.attribute("Type", r.type);
    x.attribute("Target", r.target);
    // External targets lie outside the package, so they are dropped before being resolved as part
    // names.
    if (x.attribute("TargetMode", mode) && mode == "External") continue;
    r.target = resolveTarget(r.target, partName);
    out.push_back(std::move(r));
  }
}

Result<WorkbookInfo> readWorkbookInfo(std::string_view xml) {
  WorkbookInfo info;
  XmlPull x(xml);
  std::string value;
  for (;;) {
    auto e = x.next();
    if (e == XmlPull::Event::Done) return info;
    if (e == XmlPull::Event::Failed) return fail(x.error());
    if (e != XmlPull::Event::Start) continue;
    if (x.name() == "workbookPr") {
      if (x.attribute("date1904", value)) info.date1904 = isTrue(value);
    } else if (x.name() == "sheet") {
      SheetEntry s;
      x.attribute("name", s.name);
      x.attribute("id", s.relationshipId);
      info.sheets.push_back(std::move(s));
    }
  }
}

Result<std::vector<std::string>> readSharedStrings(std::string_view xml) {
  std::vector<std::string> out;
  XmlPull x(xml);
  bool inItem = false, inText = false;
  // Counts open <rPh> elements, because their readings also sit in <t> and would otherwise be
  // joined to the base text. It never drops below zero.
  int phonetic = 0;
  for (;;) {
    auto e = x.next();
    if (e == XmlPull::Event::Done) return out;
    if (e == XmlPull::Event::Failed) return fail(x.error());
    if (e == XmlPull::Event::Text) {
      // inItem is set only together with a new entry, so out.back() exists here. Successive runs
      // of one item append to the same string.
      if (inItem && inText && phonetic == 0 && !x.appendText(out.back()))
        return fail("XML 문자 참조가 잘못됐어요");
      continue;
    }
    std::string_view name = x.name();
    bool start = e == XmlPull::Event::Start;
    if (name == "si") {
      inItem = start;
      if (start) {
        if (out.size() >= kMaxSharedStrings) return fail("공유 문자열이 너무 많아요");
        // Added at the opening tag, so an item without text still takes up its index.
        out.emplace_back();
      }
    } else if (name == "t") {
      inText = start;
    } else if (name == "rPh") {
      phonetic += start ? 1 : (phonetic > 0 ? -1 : 0);
    }
  }
}

Result<std::vector<bool>> readDateStyles(std::string_view xml) {
  std::unordered_map<int, bool> customIsDate;
  std::vector<bool> out;
  XmlPull x(xml);
  bool inCellXfs = false;
  std::string value, code;
  for (;;) {
    auto e = x.next();
    if (e == XmlPull::Event::Done) return out;
    if (e == XmlPull::Event::Failed) return fail(x.error());
    if (e == XmlPull::Event::Text) continue;
    std::string_view name = x.name();
    // <xf> also appears under cellStyleXfs, but a cell's style index counts only those in cellXfs.
    if (name == "cellXfs") {
      inCellXfs = e == XmlPull::Event::Start;
    } else if (e != XmlPull::Event::Start) {
      continue;
    } else if (name == "numFmt") {
      x.attribute("numFmtId", value);
      x.attribute("formatCode", code);
      int id = parseIndex(value);
      if (id >= 0) customIsDate[id] = isDateFormatCode(code);
    } else if (name == "xf" && inCellXfs) {
      // A missing id means 0, the general format. An unreadable one becomes -1, which is neither
      // stored in the map nor in a built-in range, so the style is no date.
      int id = x.attribute("numFmtId", value) ? parseIndex(value) : 0;
      auto custom = customIsDate.find(id);
      // A format defined in the file wins over the built-in meaning of the same id. Each style is
      // settled at once, which relies on the numFmt elements coming before cellXfs.
      out.push_back(custom != customIsDate.end() ? custom->second : isBuiltinDateFormat(id));
    }
  }
}

}  // namespace tb::xlsx::inline reading
