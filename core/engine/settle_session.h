// One settlement of a loaded file: the file interpretation read back from
// its JSON, the file facts derived from it, the settlement with its round
// breakdown and withholding report, the what-if preview and the baseline delta.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine {

using tb::import::FileInterpretation;

// The parts of a `computed` JSON value the engine reads (groups, rows,
// revenue facts, rounds, ranks, assignments, merges, exclusions).
FileInterpretation readComputed(const Json& computed);

// selectedRounds: null means all rounds.
FileFacts factsOf(const FileInterpretation& fi, const std::optional<std::vector<std::string>>& selectedRounds);

// A loaded file made ready for repeated settlements: donor ids turned into
// per-group site tallies and rows into per-round groups, once.
struct PreparedFile {
  FileInterpretation fi;  // groups without donors, rows dropped
  std::vector<std::pair<std::string, std::vector<tb::import::Group>>> roundGroups;  // round order
  // The file as read, rows and donors kept, for writing the export bundle from the loaded file.
  std::shared_ptr<const FileInterpretation> whole;
};
PreparedFile prepareFile(FileInterpretation fi);

struct SettleOutput {
  std::optional<SettlementResult> payout;  // null while calculation is off
  RoundBreakdown rounds;
  std::optional<WithholdingReport> withholding;
};
SettleOutput settle(const PreparedFile& file, const PayoutState& state,
                    const std::optional<std::vector<std::string>>& selectedRounds);
SettleOutput settle(const FileInterpretation& fi, const PayoutState& state,
                    const std::optional<std::vector<std::string>>& selectedRounds);

struct RuleChange {
  std::string name;
  Json fields;
};
// The result with the rule changes and config fields applied, the state untouched.
std::optional<SettlementResult> preview(const FileInterpretation* fi, const PayoutState& state,
                                        const std::vector<RuleChange>& rules, const Json& configFields,
                                        const std::optional<std::vector<std::string>>& selectedRounds);

struct RecipientDelta {
  std::string name, kind;
  int64_t deltaKrw = 0;
};
struct GoneRecipient {
  std::string name, kind;
  int64_t transferKrw = 0;
};
struct BaselineDelta {
  int64_t companyReceiptKrw = 0, payoutPreTaxTotal = 0, agencyFeeTotal = 0, expenseTotal = 0, profitKrw = 0,
          netTransferTotal = 0;
  std::vector<RecipientDelta> recipients;
  std::vector<GoneRecipient> gone;
  OrderedMap<int64_t> rows;  // BJ → difference of the net pay
};
std::optional<BaselineDelta> baselineDelta(const FileInterpretation* fi, const SettlementResult* current,
                                           const PayoutState& state, const FileFacts& facts);
Json toJson(const BaselineDelta& delta);

}  // namespace tb::engine
