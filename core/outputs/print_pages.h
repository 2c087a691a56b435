// The printed statements of a season as data the page lays out: one
// streamer's or one agency's statement, every statement behind a table of
// contents, or the season summary. Every amount is formatted here.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/engine/settlement.h"

namespace tb::outputs {

struct PrintLine {
  std::string label;
  std::string value;
  std::string note;
  bool strong = false;
  // A plain amount or percentage: right-aligned with the note in its own column.
  bool numeric = false;
};

struct PrintTable {
  std::string caption;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> footer;  // empty when the table has none
  std::vector<std::string> notes;
};

// Ledger lines or a table, in the order the page shows them.
struct PrintBlock {
  std::vector<PrintLine> lines;
  std::optional<PrintTable> table;
};

struct PrintPage {
  std::string title;
  std::string docNo;   // "" when the page is not numbered
  std::string header;  // "문서번호 …  ·  {season}  ·  {meta}  ·  i / n"
  std::vector<PrintBlock> blocks;
  // Statements and agency pages carry the payer's signature line when a signature is used.
  bool signature = false;
};

struct PrintInput {
  std::string target;  // bj, agency, statements or all
  std::string name;    // the BJ or agency of bj and agency
  std::string season;  // the season name, else the file name, else "시즌"
  std::vector<std::string> rounds;  // display names of the selected rounds
  std::string today;   // YYYY-MM-DD
  const engine::RoundBreakdown* breakdown = nullptr;
  bool staff = false;  // staff never see profit
};

struct PrintPages {
  std::vector<PrintPage> pages;
};

// True for "1,234원", "−5,000원", "+3.3%"; such values are right-aligned.
bool isPlainAmount(const std::string& value);

// "2025. 4. 1." for 2025-04-01, as the page's own calendar writes a date.
std::string localDate(const std::string& ymd);

Result<PrintPages> printPages(const engine::SettlementResult& result, const PrintInput& input);

Json toJson(const PrintPages& pages);

}  // namespace tb::outputs
