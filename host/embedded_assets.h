// Finding and decompressing one file of the embedded asset table.
#pragma once
#include <optional>
#include <string>

#include "host/asset_table.h"

namespace tb::host {

const EmbeddedAsset* findAsset(const AssetTable& table, const std::string& path);

// Empty when the stored bytes do not decompress to the recorded size.
std::optional<std::string> inflateAsset(const EmbeddedAsset& asset);

}  // namespace tb::host
