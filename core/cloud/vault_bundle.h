// The vault's content: the record's format, and the workspace bundle the
// opened ciphertext holds, read into the books it carries.
#pragma once
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/cloud/workspaces.h"

namespace tb::cloud {

// The record's format must be 1 or 2; otherwise the refusal naming it.
Result<bool> checkVaultFormat(const Json& format);

// The books of an opened vault: its format checked, then its bundle.
Result<Books> openedVaultBooks(const Json& format, std::string_view plain);

}  // namespace tb::cloud
