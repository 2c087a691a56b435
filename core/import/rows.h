// Reading the data rows of a donation CSV into donation rows with a role
// mapping: amounts, donors, BJ names, stream-donate units; refusals with
// their reasons.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/import/types.h"
#include "core/text/cell_table.h"
#include "core/text/csv.h"

namespace tb::import {

struct ReadRowsOptions {
  std::vector<std::string> representatives;
  std::string platform;  // the payout state's platform, or empty
  bool keepRaw = true;   // false: rows go unshown, their cells are not copied again
};

struct ReadRows {
  std::vector<std::string> headers;  // trimmed
  std::vector<DonationRow> rows;
  std::vector<RefusedRow> refused;
  std::string contribution = "none";
  std::optional<int64_t> unitKrw;
  std::optional<StreamDonateUse> streamDonate;
  std::vector<std::string> representatives;  // the given ones and the marked group cells
};

using Table = std::vector<std::vector<std::string>>;

// table: parsed CSV, header row first.
ReadRows readRows(const Table& table, const RoleMapping& mapping, const ReadRowsOptions& options);

// Parses the CSV text (one leading U+FEFF removed, empty lines skipped).
Table parseDonationCsv(std::string_view text);
// The same as views into text, which must outlive the table.
text::CellTable parseDonationCells(std::string_view text, const text::CsvOptions& options = {});
// The same within bounds (see text::parseCsvCellsWithin).
text::BoundedCells parseDonationCellsWithin(std::string_view text, const text::CsvOptions& options,
                                            const text::CsvShape& stopPast);

// The row's round: its trimmed "회차" value, or the empty text.
std::string roundOf(const DonationRow& row);

bool isRepresentativeName(const std::string& name, const std::vector<std::string>& representatives);

}  // namespace tb::import
