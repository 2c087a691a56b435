#include "core/import/read_file.h"

#include <set>

#include "core/import/csv_limits.h"
#include "core/import/platforms.h"
#include "core/import/roles.h"
#include "core/import/rows.h"
#include "core/import/summary_check.h"
#include "core/text/csv.h"
#include "core/text/decode.h"
#include "core/text/unicode.h"
#include "core/xlsx/reader.h"

namespace tb::import {
namespace {

// Roles weigh more than any real row count, so a sheet with more roles wins.
constexpr int64_t kRoleWeight = 100000;

// Call it after the total rows are dropped, or they would be summed into the mix as donations.
// With other headers the mix and the report fields stay unset.
void addStreamDonate(ReadFile& out) {
  const auto& headers = out.table.headers;
  if (!isStreamDonateHeaders(headers)) return;
  const PlatformMix mix = platformMix(headers, out.table.rows);
  out.mix = mix;
  out.report.streamDonate = StreamDonateReport{decidePlatform(mix), mix};
  out.report.noDonorId = lacksDonorIds(headers, out.table.rows);
}

// Cells are trimmed views into the text, which owner keeps (none: the
// picked bytes themselves, which outlive the import). The limits are
// checked while parsing, or (measured: true) were checked on the bytes
// before they were decoded. Each reader stays a function of its own: the
// module's optimising compiler compiles a whole function at once, and a CSV
// import should not wait on the workbook reader.
[[gnu::noinline]] Result<ReadFile> readCsv(const std::string& name, std::string_view textIn,
                                           std::shared_ptr<const std::string> owner, bool measured) {
  ReadFile out;
  text::CsvOptions trimmed;
  trimmed.trimCells = true;
  text::BoundedCells bounded = parseDonationCellsWithin(textIn, trimmed, measured ? text::kNoCsvBounds : kCsvLimits);
  if (bounded.past) return fail(*csvShapeRefusal(name, *bounded.past));
  text::CellTable parsed = std::move(bounded.table);
  if (owner) parsed.keep(std::move(owner));
  out.table = tableFromParsedRows(std::move(parsed));
  out.report.name = name;
  out.report.kind = "csv";
  out.report.skipped = static_cast<int64_t>(dropTotalRows(out.table));
  out.report.rows = static_cast<int64_t>(out.table.rows.size());
  out.text = textIn;
  addStreamDonate(out);
  return out;
}

[[gnu::noinline]] Result<ReadFile> readXlsx(const std::string& name, std::span<const uint8_t> bytes) {
  auto workbook = xlsx::readWorkbookTexts(bytes);
  if (!workbook)
    return fail(name + ": 엑셀 파일을 열지 못했어요. 파일이 손상됐거나 엑셀(.xlsx) 형식이 아니에요. 원래 오류: " +
                workbook.error());
  auto& book = workbook.value();
  int64_t bestScore = -1;
  std::optional<size_t> best;
  std::vector<FileTable> tables;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    tables.push_back(tableFromSheetRows(book.sheets[i].rows, book.texts));
    const int64_t score = sheetScore(tables.back());
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (!best) return fail(name + ": 후원 금액 칸이 있는 시트를 찾지 못했어요");

  ReadFile out;
  out.table = std::move(tables[*best]);
  out.report.name = name;
  out.report.kind = "xlsx";
  out.report.sheet = book.sheets[*best].name;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    if (!isTotalsSheetName(book.sheets[i].name)) continue;
    out.report.summary = summaryCheck(book.sheets[i].name, tables[i], out.table);
    break;
  }
  out.report.skipped = static_cast<int64_t>(dropTotalRows(out.table));
  out.report.rows = static_cast<int64_t>(out.table.rows.size());
  addStreamDonate(out);
  return out;
}

}  // namespace

bool isXlsxName(std::string_view name) {
  // Keeps size() - 5 from wrapping round on a short name.
  if (name.size() < 5) return false;
  return text::jsLower(name.substr(name.size() - 5)) == ".xlsx";
}

// Roles are gathered in a set, so two columns with the same role count once, and passthrough and
// ignored columns add nothing. Three distinct roles and 250 rows score 300250, which beats two
// roles with 90000 rows at 290000.
int64_t sheetScore(const FileTable& table) {
  if (table.headers.empty()) return -1;
  const RoleMapping mapping = detectRoles(table.headers);
  std::set<Role> roles;
  bool hasAmount = false;
  for (const auto& [h, role] : mapping) {
    if (role == Role::amount) hasAmount = true;
    if (role != Role::passthrough && role != Role::ignore) roles.insert(role);
  }
  if (!hasAmount) return -1;
  return static_cast<int64_t>(roles.size()) * kRoleWeight + static_cast<int64_t>(table.rows.size());
}

Result<ReadFile> readFile(const PickedFile& file) {
  if (isXlsxName(file.name)) {
    if (!file.bytes) return fail(file.name + ": 엑셀 내용을 읽지 못했어요");
    return readXlsx(file.name, *file.bytes);
  }
  if (file.text) return readCsv(file.name, *file.text, nullptr, false);
  if (!file.bytes) return readCsv(file.name, "", nullptr, false);
  // Well-formed UTF-8 reads back as itself: its cells view the bytes.
  const std::span<const uint8_t> bytes = *file.bytes;
  const std::string_view asText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text::isStrictUtf8(bytes)) return readCsv(file.name, asText, nullptr, false);
  // Other encodings are measured before decoding, where no field or row is
  // longer yet than the file wrote it.
  if (auto refusal = csvLimitRefusal(file.name, asText)) return fail(*refusal);
  text::DecodedText read = text::decodeText(bytes);
  auto decoded = std::make_shared<const std::string>(std::move(read.text));
  auto out = readCsv(file.name, *decoded, decoded, true);
  if (out) out.value().report.replacedChars = static_cast<int64_t>(read.replaced);
  return out;
}

}  // namespace tb::import
