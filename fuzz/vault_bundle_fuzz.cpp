// The vault's workspace bundle and record descriptor read from arbitrary
// text: never crashes; a bundle whose active state is read also counts at
// least one workspace, and that state carried in a one-book bundle comes
// back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/cloud/settings_file.h"
#include "core/cloud/vault_bundle.h"
#include "core/cloud/vault_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto count = tb::cloud::bundleWorkspaceCount(text);
  const auto payout = tb::cloud::activePayoutOf(text);
  if (payout) {
    if (!count || *count < 1) std::abort();
    const auto back = tb::cloud::activePayoutOf(tb::cloud::singleBookBundle(*payout));
    if (!back || *back != *payout) std::abort();
  } else if (payout.error().empty()) {
    std::abort();
  }
  const tb::Json record = tb::Json::parse(text, nullptr, false);
  if (record.is_object()) {
    (void)tb::cloud::vaultKdf(record);
    if (const auto format = record.find("format"); format != record.end()) (void)tb::cloud::checkVaultFormat(*format);
  }
  return 0;
}
