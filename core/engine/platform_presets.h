// The four broadcast platforms' presets: unit won, share basis, source
// fees, exchange rate, the codes offered and the texts shown beside them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/payout_state.h"

namespace tb::engine {

struct CodeOption {
  int pct;
  std::string_view label;  // empty when the code has no name
};

struct PlatformPreset {
  std::string_view id;
  std::string_view label;
  int64_t unitKrw;
  std::string_view shareBasis;
  std::optional<Bp> companyNetBp;  // only when the preset sets it
  std::vector<CodeOption> codes;
  std::string_view summary;
  std::string_view codeNote;
  bool codeNoteSure;
};

const PlatformPreset* findPreset(std::string_view id);
const std::vector<PlatformPreset>& platformPresets();
// A fresh copy of the preset's source fees (YouTube: account, funnation, platform).
std::vector<SourceFeeRule> presetSourceFees(std::string_view id);
// The basis note of a fee, shown only while it keeps its preset values.
std::optional<std::string_view> feeBasisNote(const SourceFeeRule& fee);
SettlementConfig applyPreset(SettlementConfig config, std::string_view id);

}  // namespace tb::engine
