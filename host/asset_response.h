// What the custom scheme answers for a path of the interface: the embedded
// file found in the shared lookup order, with its type and security headers.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/asset_table.h"

namespace tb::host {

struct HostResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(std::string_view name) const;
};

// `webOrigin`, when given, is the website origin the policy lets pages call
// instead of the build's loopback one.
HostResponse respondWithAsset(const AssetTable& table, std::string_view rawPath, const std::string& webOrigin = "");

// A plain-text answer (errors of the bridge routes and refused paths).
HostResponse textResponse(int status, const std::string& text);

}  // namespace tb::host
