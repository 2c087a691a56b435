// The vault's workspace bundle and record descriptor read from arbitrary
// text: never crashes; a bundle that reads also counts at least one
// workspace, and written again it reads back to the same books.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/cloud/settings_file.h"
#include "core/cloud/vault_bundle.h"
#include "core/cloud/vault_record.h"
#include "core/cloud/workspaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto count = tb::cloud::bundleWorkspaceCount(text);
  const auto books = tb::cloud::parseWorkspaceBundle(text);
  if (books) {
    if (!count || *count < 1) std::abort();
    const auto back = tb::cloud::parseWorkspaceBundle(tb::cloud::workspaceBundleText(*books));
    if (!back || back->payout != books->payout || back->meta.active != books->meta.active ||
        back->meta.list.size() != books->meta.list.size())
      std::abort();
  } else if (books.error().empty()) {
    std::abort();
  }
  const tb::Json record = tb::Json::parse(text, nullptr, false);
  if (record.is_object()) {
    (void)tb::cloud::vaultKdf(record);
    if (const auto format = record.find("format"); format != record.end()) (void)tb::cloud::checkVaultFormat(*format);
  }
  return 0;
}
