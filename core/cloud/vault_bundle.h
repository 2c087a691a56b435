// The vault's content while the page keeps one settlement book: the payout
// state travels as a workspace bundle with the single default workspace, and
// an opened bundle gives back the state of its active workspace.
#pragma once
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cloud {

// {"v":2,"active":"main","list":[{"id":"main","name":"기본"}],"states":{"main":…}}
std::string singleBookBundle(std::string_view payoutText);

// The active workspace's payout state text ("" when it has none, read as the
// default state). Refuses what the bundle reader refuses, in its words.
Result<std::string> activePayoutOf(std::string_view bundleText);

// The record's format must be 1 or 2; otherwise the refusal naming it.
Result<bool> checkVaultFormat(const Json& format);

}  // namespace tb::cloud
