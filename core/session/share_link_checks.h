// The agency links the checks list points out: open links sealed over an
// older page than the agency's page now, and links ending soon. Pages are
// built only for agencies that have links, so a large season stays quick.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/analysis/check_list.h"
#include "core/session/session.h"

namespace tb::session {

struct LinkClock {
  int64_t nowMs = 0;       // the page's clock; the core has none
  bool vaultOpen = false;  // links are re-sealed only from an open vault
};

// The digest of the agency's page without its date, as outputs.shareLink
// gives it; nothing when the agency is not paid in this settlement.
std::optional<std::string> undatedAgencyDigest(const Session& s, const std::string& agency);

void addLinkInputs(const Session& s, const LinkClock& clock, analysis::CheckListInputs& in);

}  // namespace tb::session
