/*
 * Turns styles into the XML records of the styles part, with the finished XML text as the key that
 * finds duplicates. A pooled style passes through up to three stages: the index kept per pool id,
 * the packed key in quick_, and last fullIndexOf, which interns font, fill, border and number
 * format and joins their ids into a cell format. Apart from number formats, an id is a position in
 * a list, so the lists only grow and keep their order. stylesXml prints them as they stand, so it
 * has to run after the last indexOf call.
 */
#include "core/xlsx/styles.h"

#include "core/base/jsnumber.h"
#include "core/xlsx/style_pool.h"
#include "core/xlsx/xml_text.h"

namespace tb::xlsx {
namespace {

constexpr int kFirstCustomNumFmt = 164;

struct BuiltinFormat {
  const char* code;
  int id;
};
constexpr BuiltinFormat kBuiltinFormats[] = {{"0", 1},     {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4},
                                             {"0%", 9},    {"0.00%", 10}, {"@", 49}};

void edgeXml(std::string& out, const char* tag, const BorderEdge& e) {
  out += '<';
  out += tag;
  // An edge without a style becomes an empty tag, and its color is ignored.
  if (e.style.empty()) {
    out += "/>";
    return;
  }
  out += " style=\"" + e.style + "\">";
  if (!e.color.empty()) out += "<color rgb=\"" + e.color + "\"/>";
  out += "</";
  out += tag;
  out += '>';
}

}  // namespace

// The order of these calls fixes the first ids: font 0 is the default font, fills 0 and 1 are none
// and gray125, border 0 has no edges, and cell format 0 is the plain style. Spreadsheet programs
// expect exactly these two fills first, so solid fills start at 2.
StyleTable::StyleTable(Font defaultFont) : defaultFont_(std::move(defaultFont)) {
  intern(fontIndex_, fonts_, fontXml(Font{}, defaultFont_));
  intern(fillIndex_, fills_, "<fill><patternFill patternType=\"none\"/></fill>");
  intern(fillIndex_, fills_, "<fill><patternFill patternType=\"gray125\"/></fill>");
  intern(borderIndex_, borders_, borderXml(Border{}));
  indexOf(Style{});
}

int StyleTable::intern(std::unordered_map<std::string, int>& index, std::vector<std::string>& list,
                       std::string xml) {
  auto it = index.find(xml);
  if (it != index.end()) return it->second;
  int id = int(list.size());
  index.emplace(xml, id);
  list.push_back(std::move(xml));
  return id;
}

// Each property comes from f, else from d, else from a built-in value. An explicit false or "" in
// f counts as set: bold = false switches off a bold default, and an empty color drops the default
// color.
std::string StyleTable::fontXml(const Font& f, const Font& d) {
  std::string out = "<font>";
  if (f.bold.value_or(d.bold.value_or(false))) out += "<b/>";
  if (f.italic.value_or(d.italic.value_or(false))) out += "<i/>";
  if (f.underline.value_or(d.underline.value_or(false))) out += "<u/>";
  out += "<sz val=\"" + jsNumberString(f.size.value_or(d.size.value_or(11))) + "\"/>";
  std::string color = f.color.value_or(d.color.value_or(""));
  if (!color.empty()) out += "<color rgb=\"" + color + "\"/>";
  out += "<name val=\"" + escaped(xmlSafe(f.name.value_or(d.name.value_or("Calibri")))) + "\"/>";
  out += "<family val=\"2\"/></font>";
  return out;
}

std::string StyleTable::fillXml(const std::string& argb) {
  if (argb.empty()) return "<fill><patternFill patternType=\"none\"/></fill>";
  return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + argb +
         "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
}

std::string StyleTable::borderXml(const Border& b) {
  std::string out = "<border>";
  edgeXml(out, "left", b.left);
  edgeXml(out, "right", b.right);
  edgeXml(out, "top", b.top);
  edgeXml(out, "bottom", b.bottom);
  out += "<diagonal/></border>";
  return out;
}

std::string StyleTable::alignmentXml(const Alignment& a) {
  if (a.horizontal.empty() && a.vertical.empty() && !a.wrap && a.indent == 0) return "";
  std::string out = "<alignment";
  if (!a.horizontal.empty()) out += " horizontal=\"" + a.horizontal + "\"";
  if (!a.vertical.empty()) out += " vertical=\"" + a.vertical + "\"";
  if (a.wrap) out += " wrapText=\"1\"";
  if (a.indent > 0) out += " indent=\"" + std::to_string(a.indent) + "\"";
  out += "/>";
  return out;
}

// Built-in codes are tried first, then the custom ones seen so far. The first custom code gets 164
// and the next new one 165, while "0.00%" stays 10 and never enters numFmts_.
int StyleTable::numFmtId(const std::string& code) {
  if (code.empty() || code == "General") return 0;
  for (const auto& b : kBuiltinFormats)
    if (code == b.code) return b.id;
  auto it = numFmtIndex_.find(code);
  if (it != numFmtIndex_.end()) return it->second;
  int id = kFirstCustomNumFmt + int(numFmts_.size());
  numFmtIndex_.emplace(code, id);
  numFmts_.push_back({id, code});
  return id;
}

int StyleTable::indexOf(const Style& s) {
  std::string& k = keyBuffer_;
  packStyleKey(s, k);
  auto hit = quick_.find(k);
  if (hit != quick_.end()) return hit->second;
  // This call must leave keyBuffer_ alone, since k is stored afterwards. Different keys can end at
  // one index: "" and "General" give the same XML, and xfIndex_ merges them.
  int id = fullIndexOf(s);
  quick_.emplace(k, id);
  return id;
}

int StyleTable::indexOf(const StylePool& pool, uint32_t id) {
  // unordered_map never moves its values, so the remembered pointer survives when other pools are
  // added. Pools are told apart by address, so the indexes hold only while that pool lives.
  if (&pool != lastPool_) {
    lastPool_ = &pool;
    lastPooled_ = &pooled_[&pool];
  }
  std::vector<int>& known = *lastPooled_;
  // The pool may have grown since the last call. The id must come from this pool, otherwise it
  // would still lie past the end after resizing.
  if (id >= known.size()) known.resize(pool.size(), -1);
  if (known[id] < 0) known[id] = indexOf(pool.at(id));
  return known[id];
}

int StyleTable::fullIndexOf(const Style& s) {
  int font = intern(fontIndex_, fonts_, fontXml(s.font, defaultFont_));
  int fill = s.fill.empty() ? 0 : intern(fillIndex_, fills_, fillXml(s.fill));
  int border = intern(borderIndex_, borders_, borderXml(s.border));
  int numFmt = numFmtId(s.numFmt);
  std::string align = alignmentXml(s.alignment);
  std::string xf = "<xf numFmtId=\"" + std::to_string(numFmt) + "\" fontId=\"" + std::to_string(font) +
                   "\" fillId=\"" + std::to_string(fill) + "\" borderId=\"" + std::to_string(border) +
                   "\" xfId=\"0\"";
  // Id 0 means the default in all four lists, so its apply flag is left out.
  if (numFmt) xf += " applyNumberFormat=\"1\"";
  if (font) xf += " applyFont=\"1\"";
  if (fill) xf += " applyFill=\"1\"";
  if (border) xf += " applyBorder=\"1\"";
  if (align.empty()) {
    xf += "/>";
  } else {
    xf += " applyAlignment=\"1\">" + align + "</xf>";
  }
  return intern(xfIndex_, xfs_, std::move(xf));
}

std::string StyleTable::stylesXml() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  if (!numFmts_.empty()) {
    out += "<numFmts count=\"" + std::to_string(numFmts_.size()) + "\">";
    for (const auto& [id, code] : numFmts_) {
      out += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"";
      appendEscaped(out, code);
      out += "\"/>";
    }
    out += "</numFmts>";
  }
  // The format's schema fixes the order of the elements, so these lists can't be rearranged.
  auto list = [&](const char* tag, const std::vector<std::string>& items) {
    out += "<" + std::string(tag) + " count=\"" + std::to_string(items.size()) + "\">";
    for (const auto& x : items) out += x;
    out += "</" + std::string(tag) + ">";
  };
  list("fonts", fonts_);
  list("fills", fills_);
  list("borders", borders_);
  out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  list("cellXfs", xfs_);
  out +=
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
      "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
  return out;
}

}  // namespace tb::xlsx
