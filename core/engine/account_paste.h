// Bank accounts pasted from a spreadsheet in one go: each line read into a
// name, an account and a business number, matched to an agency or a BJ of the
// season, and given a status; then the new and changed ones applied.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"
#include "core/engine/state_ops.h"

namespace tb::engine {

// Lines past this are not read: a pasted table of accounts is a few hundred at most.
inline constexpr size_t kAccountPasteMaxLines = 5000;

struct PasteTarget {
  std::string kind;  // "agency" or "bj"
  std::string name;
  std::string account;
  std::string bizNo;
};

// The named agencies, then the payout rows that are not unassigned (accounts from their rules).
std::vector<PasteTarget> pasteTargets(const PayoutState& state, const SettlementResult& result);

enum class PasteStatus { fresh, changed, same, notFound, unreadable, ambiguous };

struct PasteLine {
  size_t line = 0;  // counted from 1 over every line, blank ones included
  std::string name;
  std::optional<size_t> target;  // index into the targets
  PasteStatus status = PasteStatus::notFound;
  std::string account;  // "{bank} · {number} · {holder}", or the text as typed when unreadable
  std::string bizNo;
  std::vector<std::string> warnings;
};

std::vector<PasteLine> readAccountPaste(std::string_view text, const std::vector<PasteTarget>& targets,
                                        const OrderedMap<std::string>& aliases);

// The line of each target applied (the last naming it), when it is new or changed.
std::vector<const PasteLine*> linesToApply(const std::vector<PasteLine>& lines);

// Agencies and BJ rules receive the non-empty account and business number.
PayoutState applyAccountPaste(PayoutState state, const std::vector<PasteLine>& lines,
                              const std::vector<PasteTarget>& targets, const NoShareTest& noShare = {});

const char* statusId(PasteStatus status);     // new, changed, same, notFound, unreadable, ambiguous
const char* statusLabel(PasteStatus status);  // 새로 넣기, 바꾸기, 그대로, 이름 없음, 읽지 못함, 이름 겹침

}  // namespace tb::engine
