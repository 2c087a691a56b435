// The settle screen's edits, each a pure function of the session's inputs:
// payout-state edits (through engine/state_ops where one exists), answered
// marks, rank labels and the carry-over answer.
#pragma once
#include <string>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/engine/state_ops.h"
#include "core/session/session.h"

namespace tb::session {

// What an edit may read besides the inputs.
struct EditContext {
  bool hasFile = false;
  std::string fileSeason;
  engine::NoShareTest noShare;  // representative or unassigned group
  const engine::SettlementResult* result = nullptr;  // for payment marks; null while payout is off
  std::string period{};                              // where this session's marks are kept
};

// edit: {op, …}. Fails with the text to show (a refused rename, an unknown op).
Result<SessionInputs> applyEdit(SessionInputs inputs, const Json& edit, const EditContext& context);

// Refuses a blank name or one another agency already has (NFKC and trim).
Result<engine::PayoutState> renameAgencyChecked(engine::PayoutState state, size_t index, const std::string& name);
// Members go back to individual pay (their agency-fee override cleared), then the agency goes.
engine::PayoutState deleteAgency(engine::PayoutState state, size_t index);
engine::PayoutState addAgency(engine::PayoutState state);
// Stores the operator's choice for a site; a recognised site's own default removes the entry.
engine::PayoutState setP2pSite(engine::PayoutState state, const std::string& site, const std::string& choice);

}  // namespace tb::session
