// The streamer's detail sheet of the settle screen: one payout row explained
// as texts ready to show (hero line, calculation and company lines, round
// table with its notes, same-person links), with its place among the rows.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/session/session.h"

namespace tb::session {

struct SheetLine {
  std::string label;
  std::string value;
  bool total = false;     // a result line, set apart
  bool negative = false;  // the value is below zero
};

struct SheetRoundRow {
  std::string round;
  std::vector<std::string> cells;  // one per column after "회차"
};

struct SheetRounds {
  std::vector<std::string> columns;  // "회차", "매출", "정산분" and the tax column when taxed
  std::vector<SheetRoundRow> rows;
  SheetRoundRow total;
  std::vector<std::string> notes;
};

struct SheetMergedName {
  std::string name;
  std::string status;  // whether this file's donations were merged
};

struct SamePerson {
  std::vector<std::string> candidates;  // other rows that can be merged into this one
  std::string help;
  std::vector<SheetMergedName> merged;  // in Korean order
  std::optional<std::string> mergedDonations;
  // The saved alias left unapplied because its target is this file's representative.
  std::optional<std::string> skippedAlias;
  std::optional<std::string> skippedText;
};

struct StreamerSheet {
  std::string name;
  std::string season;  // side label; empty when the season has no name
  int64_t index = 0;   // 0-based among the payout rows
  int64_t count = 0;
  std::string position;  // "{i} / {n}"
  std::optional<std::string> previous, next;
  int64_t netPay = 0;
  std::string netText;
  std::string heroLine;
  std::vector<SheetLine> calculation;
  std::optional<std::string> calculationNote;
  std::vector<SheetLine> company;
  std::optional<SheetRounds> rounds;
  std::optional<SamePerson> samePerson;  // absent for representative, unassigned and MC-only rows
  std::optional<std::string> accountLine;  // paid through an agency
  std::optional<std::string> autoNotes;
};

// The sheet of the named row of the session's settlement; a Korean refusal
// while payout calculation is off or the name has no row.
Result<StreamerSheet> streamerSheet(const Session& session, const std::string& name);

Json toJson(const StreamerSheet& sheet);

}  // namespace tb::session
