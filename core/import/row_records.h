// Donation rows as small records for grouping and counting: every text of a
// row is a number into one table of distinct texts, so the passes over a
// season compare numbers. Whole DonationRows are built only where a reply
// lists the rows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/rows.h"
#include "core/text/text_ids.h"
#include "core/import/types.h"

namespace tb::import {

// The empty text is number 0 in every RecordTexts.
inline constexpr int32_t kEmptyText = 0;

class RecordTexts {
 public:
  explicit RecordTexts(size_t expected = 0) : ids_(expected) { ids_.idOf(""); }
  int32_t idOf(std::string_view text) { return ids_.idOf(text); }
  std::string_view text(int32_t id) const { return ids_.text(id); }
  std::string str(int32_t id) const { return std::string(ids_.text(id)); }
  size_t size() const { return ids_.size(); }

 private:
  tb::text::TextIds ids_;
};

struct RowRecord {
  int64_t rowIndex = 0;
  int64_t amount = 0;
  int64_t amount2 = 0;
  std::optional<int64_t> score;
  uint32_t tableRow = 0;  // the table row it was read from (0 is the header)
  int32_t groupRaw = kEmptyText;
  int32_t group = kEmptyText;
  int32_t rank = kEmptyText;
  int32_t subjectId = kEmptyText;
  int32_t subjectNick = kEmptyText;
  int32_t source = kEmptyText;
  int32_t round = kEmptyText;  // the trimmed "회차" passthrough cell
  // The time cell as written, a view into the rows read (none without a
  // time column): nearly every row has its own, so it is not numbered.
  std::optional<std::string_view> timestamp;
  RowFlags flags;
  bool representative = false;
};

struct RecordRows {
  RecordTexts texts;
  std::vector<std::string> headers;  // trimmed
  std::vector<size_t> passCols;      // the passthrough columns, for whole rows
  std::vector<RowRecord> rows;
  size_t unassignedRows = 0;  // rows without a BJ
  std::vector<RefusedRow> refused;
  std::string contribution = "none";
  std::optional<int64_t> unitKrw;
  std::optional<StreamDonateUse> streamDonate;
  std::vector<std::string> representatives;  // the given ones and the marked group cells
};

// What readRows reads, as records (table: parsed CSV, header row first).
RecordRows readRecords(const text::CellTable& table, const RoleMapping& mapping, const ReadRowsOptions& options);

// The whole row; raw cells only with keepRaw.
DonationRow wholeRow(const RecordRows& read, const RowRecord& record, const text::CellTable& table, bool keepRaw);

// Only what per-round totals read: group, amounts, source, the mark of a
// representative and the round (its "회차" cell, trimmed).
DonationRow roundTotalsRow(const RecordRows& read, const RowRecord& record);

// Records for rows built elsewhere (the texts are added to texts).
RowRecord recordOf(const DonationRow& row, RecordTexts& texts);

}  // namespace tb::import
