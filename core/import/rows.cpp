/*
 * Turns CSV text into cells, and cells into donation rows. Parsing drops a leading byte order
 * mark, then gives views into the text, or owned strings from parseDonationCsv. readRows judges no
 * cell itself: readRecords makes compact records, and wholeRow expands each one against the same
 * table.
 */
#include "core/import/rows.h"

#include <algorithm>

#include "core/import/roles.h"
#include "core/import/row_records.h"
#include "core/text/csv.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

text::CellTable parseDonationCells(std::string_view textIn, const text::CsvOptions& options) {
  // Text shorter than the mark compares unequal and stays as it is.
  if (textIn.substr(0, kBom.size()) == kBom) textIn.remove_prefix(kBom.size());
  return text::parseCsvCells(textIn, options);
}

text::BoundedCells parseDonationCellsWithin(std::string_view textIn, const text::CsvOptions& options,
                                            const text::CsvShape& stopPast) {
  if (textIn.substr(0, kBom.size()) == kBom) textIn.remove_prefix(kBom.size());
  return text::parseCsvCellsWithin(textIn, options, stopPast);
}

Table parseDonationCsv(std::string_view textIn) { return parseDonationCells(textIn).strings(); }

std::string roundOf(const DonationRow& row) {
  const std::string* r = row.passthrough.find(kRoundHeader);
  return r ? text::jsTrim(*r) : std::string();
}

// A name starting with "대표" counts even when the list is empty; any other must equal an entry
// exactly, spaces included.
bool isRepresentativeName(const std::string& name, const std::vector<std::string>& representatives) {
  if (name.rfind("대표", 0) == 0) return true;
  return std::find(representatives.begin(), representatives.end(), name) != representatives.end();
}

ReadRows readRows(const Table& rows, const RoleMapping& mapping, const ReadRowsOptions& options) {
  const text::CellTable table = text::CellTable::viewOf(rows);
  RecordRows read = readRecords(table, mapping, options);
  ReadRows out;
  out.rows.reserve(read.rows.size());
  for (const auto& record : read.rows) out.rows.push_back(wholeRow(read, record, table, options.keepRaw));
  // Moved out only after the loop, because wholeRow takes read as a whole for every record.
  out.headers = std::move(read.headers);
  out.refused = std::move(read.refused);
  out.contribution = std::move(read.contribution);
  out.unitKrw = read.unitKrw;
  out.streamDonate = std::move(read.streamDonate);
  out.representatives = std::move(read.representatives);
  return out;
}

}  // namespace tb::import
