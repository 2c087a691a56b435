// The settle screen's sixteen setting steps in their fixed order: texts,
// when each applies, its one-line summary, answered and pending marks, and
// the file step's blocker.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/engine/settlement.h"
#include "core/session/file_blocker.h"

namespace tb::session {

struct StepText {
  std::string_view id, label, question, hint;
};
inline constexpr size_t kStepCount = 16;
const std::array<StepText, kStepCount>& stepTexts();

// file, unassigned and ranks: their answered marks belong to the loaded file.
bool isFileBound(std::string_view step);
bool isStep(std::string_view step);

// What the step table reads of a settle session.
struct SettleFacts {
  const engine::PayoutState* state = nullptr;
  FileStatus file;
  std::vector<std::string> fileNames;               // the loaded files, pick order
  const engine::SettlementResult* payout = nullptr;  // while payout calculation is on
  std::vector<std::string> fileMarks;               // answered file-bound steps
  std::optional<std::vector<std::string>> rounds;   // the chosen rounds; null: all
  int64_t unitKrw = 1;                              // unit won in use
  std::string today;                                // for the next pay date of a cycle
};

struct Step {
  std::string id, label, question, hint;
  bool applies = false, answered = false, pending = false;
  std::string summary;
  std::optional<std::string> blocker;
};

std::vector<Step> steps(const SettleFacts& facts);
Json toJson(const Step& step);

}  // namespace tb::session
