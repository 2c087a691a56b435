/*
 * Turns the bytes of an .xlsx file into worksheets, either as typed cells or as texts, and renders
 * typed cells as text. Both public readers go through readWorksheets, which checks the file
 * signature, follows relationships from the package root to the workbook part and hands the XML of
 * one worksheet at a time to a callback. Shared strings and date styles are loaded before the
 * first sheet, because its cells are read with them. A cell budget for the whole workbook travels
 * in the context and shrinks after each sheet. Failures come back as Result errors with a message
 * for the user, and sheets read up to then are dropped.
 */
#include "core/xlsx/reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "core/archive/zip_reader.h"
#include "core/base/jsnumber.h"
#include "core/base/money.h"
#include "core/text/unicode.h"
#include "core/xlsx/limits.h"
#include "core/xlsx/serial_date.h"
#include "core/xlsx/package_parts.h"
#include "core/xlsx/worksheet.h"

namespace tb::xlsx::inline reading {
namespace {

constexpr uint8_t kOleSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint8_t kZipSignature[] = {'P', 'K'};
// The stream an encrypted workbook keeps its real content in, as the
// compound file's directory spells it (UTF-16LE).
constexpr char16_t kEncryptedPackage[] = u"EncryptedPackage";

// Relationship types are long URIs whose front part differs between the transitional and strict
// variants of the format, so only the last segment is compared. The leading slash keeps a longer
// word with the same ending from matching.
constexpr std::string_view kOfficeDocument = "/officeDocument";
constexpr std::string_view kWorksheet = "/worksheet";
constexpr std::string_view kSharedStrings = "/sharedStrings";
constexpr std::string_view kStyles = "/styles";

bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool containsEncryptedPackage(std::span<const uint8_t> bytes) {
  // The array is 17 units with its terminator, 34 bytes; leaving out the last two gives a 32-byte
  // needle. The name is plain ASCII, so every high byte is 0, and writing the bytes one by one
  // keeps the needle little-endian on any host.
  uint8_t needle[sizeof(kEncryptedPackage) - 2];
  for (size_t i = 0; i + 1 < sizeof(kEncryptedPackage) / 2; ++i) {
    needle[2 * i] = static_cast<uint8_t>(kEncryptedPackage[i]);
    needle[2 * i + 1] = 0;
  }
  return std::search(bytes.begin(), bytes.end(), std::begin(needle), std::end(needle)) != bytes.end();
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Folds A-Z only; other bytes, those of non-ASCII names included, must be equal.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

class Package {
 public:
  explicit Package(archive::ZipReader zip) : zip_(std::move(zip)) {}

  // Part names compare without letter case, as the container format says.
  const archive::ZipEntry* find(std::string_view name) const {
    if (!name.empty() && name[0] == '/') name.remove_prefix(1);
    // An exact match wins; the scan over all entries runs only for names that differ in case or
    // are absent.
    if (auto* exact = zip_.find(name)) return exact;
    for (const auto& e : zip_.entries())
      if (equalsIgnoreCase(e.name, name)) return &e;
    return nullptr;
  }

  // An absent optional part reads as empty.
  Result<std::vector<uint8_t>> read(std::string_view name, bool required) const {
    const archive::ZipEntry* entry = find(name);
    if (!entry) {
      if (required) return fail(fmt::format("통합 문서에 {} 부분이 없어요", name));
      return std::vector<uint8_t>();
    }
    // Counted before unpacking, so a part that would pass the limit is never unpacked. A part read
    // twice counts twice. The total is mutable because read() is const.
    unpacked_ += entry->uncompressedSize;
    if (unpacked_ > kWorkbookZipLimits.maxTotalBytes) return fail("압축을 푼 전체 크기가 허용 한도를 넘어요");
    return zip_.read(*entry);
  }

 private:
  archive::ZipReader zip_;
  mutable uint64_t unpacked_ = 0;
};

// The view borrows the vector's bytes, so the vector must outlive whatever still reads the text.
std::string_view textOf(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const Relationship* findByType(const std::vector<Relationship>& rels, std::string_view suffix) {
  for (const auto& r : rels)
    if (endsWith(r.type, suffix)) return &r;
  return nullptr;
}

// The relationships of xl/workbook.xml are in xl/_rels/workbook.xml.rels; the empty name of the
// package itself gives _rels/.rels.
Result<std::vector<Relationship>> relationshipsOf(const Package& package, const std::string& partName) {
  size_t slash = partName.rfind('/');
  std::string dir = slash == std::string::npos ? "" : partName.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? partName : partName.substr(slash + 1);
  auto xml = package.read(dir + "_rels/" + file + ".rels", false);
  if (!xml) return fail(xml.error());
  return readRelationships(textOf(*xml), partName);
}

// Rounds fractions to six decimals to hide binary noise: 0.30000000000000004 becomes 0.3. Whole
// and non-finite numbers skip the rounding.
std::string numberText(double x) {
  if (std::isfinite(x) && x != std::trunc(x)) x = jsRound(x * 1e6) / 1e6;
  return jsNumberString(x);
}

// Opens the workbook and hands each worksheet's XML, in workbook order, to
// readSheet(name, xml, context), which answers how much of the cell budget
// the sheet took. date1904 receives the workbook's date system, and
// sharedStrings the shared strings the cells may view.
template <class ReadSheet>
Result<bool> readWorksheets(std::span<const uint8_t> bytes, bool& date1904, std::vector<std::string>& sharedStrings,
                            ReadSheet&& readSheet) {
  if (startsWith(bytes, kOleSignature)) {
    // Old .xls files and encrypted .xlsx files share the compound-file signature, so only the
    // stream name tells which advice to give.
    if (containsEncryptedPackage(bytes))
      return fail("암호가 걸린 엑셀 파일이에요. 엑셀에서 암호를 해제하고 저장한 뒤 다시 골라 주세요");
    return fail("예전 엑셀 형식(.xls) 파일이에요. 엑셀에서 '다른 이름으로 저장'으로 .xlsx 형식으로 저장한 뒤 다시 골라 주세요");
  }
  if (!startsWith(bytes, kZipSignature)) return fail("엑셀(.xlsx) 파일이 아니에요 (ZIP 형식이 아니에요)");
  auto zip = archive::ZipReader::open(bytes, kWorkbookZipLimits);
  if (!zip) return fail(zip.error());
  Package package(std::move(zip).value());

  auto rootRels = relationshipsOf(package, "");
  if (!rootRels) return fail(rootRels.error());
  const Relationship* office = findByType(*rootRels, kOfficeDocument);
  // A package without an officeDocument relationship is still tried at the usual place.
  std::string workbookPart = office ? office->target : "xl/workbook.xml";
  if (!package.find(workbookPart)) return fail("통합 문서(workbook.xml)가 들어 있지 않아요");

  auto workbookXml = package.read(workbookPart, true);
  if (!workbookXml) return fail(workbookXml.error());
  auto info = readWorkbookInfo(textOf(*workbookXml));
  if (!info) return fail(info.error());
  auto rels = relationshipsOf(package, workbookPart);
  if (!rels) return fail(rels.error());

  if (const Relationship* r = findByType(*rels, kSharedStrings)) {
    auto xml = package.read(r->target, false);
    if (!xml) return fail(xml.error());
    auto strings = readSharedStrings(textOf(*xml));
    if (!strings) return fail(strings.error());
    sharedStrings = std::move(strings).value();
  }
  std::vector<bool> dateStyles;
  if (const Relationship* r = findByType(*rels, kStyles)) {
    auto xml = package.read(r->target, false);
    if (!xml) return fail(xml.error());
    auto styles = readDateStyles(textOf(*xml));
    if (!styles) return fail(styles.error());
    dateStyles = std::move(styles).value();
  }

  date1904 = info->date1904;
  SheetContext context{sharedStrings, dateStyles, info->date1904, kMaxWorkbookCells, kMaxWorkbookTextBytes};
  for (const auto& entry : info->sheets) {
    // A sheet whose relationship id is not found is skipped without an error, but a worksheet
    // whose part is absent fails the whole read.
    auto rel = std::find_if(rels->begin(), rels->end(), [&](const Relationship& r) { return r.id == entry.relationshipId; });
    // Chart sheets and other non-grid sheets hold no cells.
    if (rel == rels->end() || !endsWith(rel->type, kWorksheet)) continue;
    auto xml = package.read(rel->target, true);
    if (!xml) return fail(xml.error());
    // The XML is freed at the end of this iteration, so a callback must not keep views into it.
    Result<uint64_t> used = readSheet(entry.name, textOf(*xml), context);
    if (!used) return fail(fmt::format("시트 '{}': {}", entry.name, used.error()));
    // A sheet of 100,000 rows by 16 columns leaves 14,400,000 of the 16,000,000 cells for those
    // after it. The callback must not report more than the budget it was given.
    context.cellBudget -= *used;
  }
  return true;
}

}  // namespace

Result<Workbook> readWorkbook(std::span<const uint8_t> bytes) {
  Workbook workbook;
  std::vector<std::string> sharedStrings;
  auto read = readWorksheets(bytes, workbook.date1904, sharedStrings,
                             [&](const std::string& name, std::string_view xml, const SheetContext& context) -> Result<uint64_t> {
                               Sheet sheet;
                               sheet.name = name;
                               if (auto r = readWorksheet(xml, context, sheet); !r) return fail(r.error());
                               // Counts the full rectangle, empty cells included. Widened first
                               // because Excel's full grid is 2^34 cells, too many for a 32-bit
                               // size_t; taken before the sheet is moved away.
                               const uint64_t used = uint64_t{sheet.rows.size()} * sheet.columnCount;
                               workbook.sheets.push_back(std::move(sheet));
                               return used;
                             });
  if (!read) return fail(read.error());
  return workbook;
}

Result<WorkbookTexts> readWorkbookTexts(std::span<const uint8_t> bytes) {
  WorkbookTexts workbook;
  // The store is on the heap so that its strings stay put when the result is moved: short strings
  // keep their characters inside the string object, and views into them would otherwise dangle.
  auto texts = std::make_shared<WorkbookTextStore>();
  auto read = readWorksheets(bytes, workbook.date1904, texts->sharedStrings,
                             [&](const std::string& name, std::string_view xml, const SheetContext& context) -> Result<uint64_t> {
                               SheetTexts sheet;
                               sheet.name = name;
                               uint64_t used = 0;
                               if (auto r = readWorksheetTexts(xml, context, sheet, texts->ownTexts, used); !r)
                                 return fail(r.error());
                               workbook.sheets.push_back(std::move(sheet));
                               return used;
                             });
  if (!read) return fail(read.error());
  workbook.texts = std::move(texts);
  return workbook;
}

// Owning copies, usable after the workbook's text store is gone.
std::vector<std::vector<std::string>> SheetTexts::copied() const {
  std::vector<std::vector<std::string>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.emplace_back(row.begin(), row.end());
  return out;
}

std::string cellText(const Cell& cell, bool date1904) {
  switch (cell.kind) {
    case CellKind::Empty:
      return "";
    case CellKind::Number:
      return numberText(cell.number);
    case CellKind::Boolean:
      return cell.number != 0 ? "TRUE" : "FALSE";
    case CellKind::Date:
      // A number with no date text is shown as a plain number instead.
      if (auto text = serialDateText(cell.number, date1904)) return *text;
      return numberText(cell.number);
    case CellKind::Text:
    case CellKind::Error:
      return cell.text;
  }
  return "";
}

// Rows come out padded with empty texts to columnCount, and rows whose texts are all empty are
// dropped. With two columns, the rows "a", "" and "b" give {"a", ""} and {"b", ""}, so an index in
// the result is not a sheet row number.
std::vector<std::vector<std::string>> sheetTexts(const Sheet& sheet, bool date1904) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : sheet.rows) {
    std::vector<std::string> texts;
    texts.reserve(sheet.columnCount);
    bool any = false;
    for (size_t c = 0; c < sheet.columnCount; ++c) {
      if (c >= row.size()) {
        texts.emplace_back();
        continue;
      }
      texts.push_back(cellImportText(row[c].kind, row[c].number, row[c].text, date1904));
      any = any || !texts.back().empty();
    }
    if (any) out.push_back(std::move(texts));
  }
  return out;
}

}  // namespace tb::xlsx::inline reading
