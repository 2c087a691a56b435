// The file interpretation: roles, rows, the session's choices (assignments,
// aliases, rounds, exclusions) and the per-BJ aggregation, in one pass.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/import/aliases.h"
#include "core/import/types.h"
#include "core/text/cell_table.h"

namespace tb::import {

struct InterpretOptions {
  bool includeRepresentative = true;
  bool includeUnassigned = false;
  std::optional<std::vector<std::string>> rounds;  // selected rounds; none = all
  OrderedMap<std::string> assign;                  // unassigned key → BJ name
  std::vector<std::string> representatives;
  Aliases aliases;
  std::string platform;
  std::vector<std::string> exclude;
  std::optional<RoleMapping> mapping;  // the operator's override
  bool withRows = true;                 // false: the rows are left out of the result
  bool withRawCells = true;             // false: rows keep no copy of their cells (nothing lists them)
  bool onlyRoundTotals = false;         // true: rows keep only what per-round totals read (nothing lists them)
  bool withNotes = true;                // false: no row notes in the result (nothing lists them)
};

FileInterpretation interpret(std::string_view csvText, const InterpretOptions& options);
// The same for rows already parsed, header row first.
FileInterpretation interpret(const std::vector<std::vector<std::string>>& table, const InterpretOptions& options);
FileInterpretation interpret(const text::CellTable& table, const InterpretOptions& options);

// Timestamps in many spellings → "YYYY-MM-DD HH:MM:SS"; empty when none.
std::string normaliseTimestamp(std::string_view text);

}  // namespace tb::import
