// The tallybird://app scheme: the embedded interface, plus the two bridge
// routes that move the bytes of dialog-chosen files (read once, write once).
#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "host/asset_table.h"
#include "host/file_grants.h"

namespace tb::host {

inline constexpr const char* kAppScheme = "tallybird";
inline constexpr const char* kStartPage = "tallybird://app/index.html";

// Registers the scheme on the context as secure and CORS-enabled.
// `webOrigin`: see respondWithAsset.
void registerAppScheme(WebKitWebContext* context, const AssetTable& table, FileGrants& grants,
                       const std::string& webOrigin = "");

}  // namespace tb::host
