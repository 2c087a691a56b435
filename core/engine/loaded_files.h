// Interpretations of loaded files kept inside the core between calls, with
// the payout state last settled against each, so a recompute after an edit
// carries neither the file nor the whole state across the module boundary
// again. A few at most; the oldest goes first.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "core/engine/settle_session.h"

namespace tb::engine {

inline constexpr size_t kMaxLoadedFiles = 4;

// Keeps the interpretation and returns its id (never 0).
int64_t keepLoadedFile(PreparedFile file);
int64_t keepLoadedFile(std::shared_ptr<const PreparedFile> file);
// The kept interpretation, or null when the id is unknown or was dropped.
std::shared_ptr<const PreparedFile> loadedFile(int64_t id);
void dropLoadedFile(int64_t id);

// The payout state last kept with the file (nothing before the first settle).
std::optional<PayoutState> keptState(int64_t id);
// False when the id is unknown or was dropped.
bool keepState(int64_t id, PayoutState state);

}  // namespace tb::engine
