// Pasted account lists read against a fixed season: never crashes, line
// numbers rise within the text, a line has a target exactly when its name
// meant one target, and once applied, reading the same text again finds
// nothing more to apply.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/engine/account_paste.h"

namespace {

using namespace tb::engine;

std::vector<PasteTarget> targetsOf(const PayoutState& s) {
  std::vector<PasteTarget> out;
  for (const auto& a : s.config.agencies) out.push_back({"agency", a.name, a.account, a.bizNo});
  for (const char* name : {"별", "가람", "하랑 (서브)", "큰별"}) {
    const PayeeRule* rule = s.rules.find(name);
    out.push_back({"bj", name, rule ? rule->account : "", rule ? rule->bizNo : ""});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PayoutState state;
  state.config.agencies = {{"달엔터", 1000, "none", "국민 · 123-456-789012 · 달엔터", "123-45-67890", {}, {}},
                           {"별", 2000, "vat10", "", "", {}, {}}};
  state.aliases["큰 별"] = "큰별";
  const auto targets = targetsOf(state);
  const auto lines = readAccountPaste(text, targets, state.aliases);
  size_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  size_t previous = 0;
  for (const auto& l : lines) {
    if (l.line <= previous || l.line > newlines + 1 || l.name.empty()) std::abort();
    previous = l.line;
    const bool matched = l.status != PasteStatus::notFound && l.status != PasteStatus::ambiguous;
    if (matched != l.target.has_value() || (l.target && *l.target >= targets.size())) std::abort();
  }
  const PayoutState applied = applyAccountPaste(state, lines, targets);
  if (!linesToApply(readAccountPaste(text, targetsOf(applied), applied.aliases)).empty()) std::abort();
  return 0;
}
