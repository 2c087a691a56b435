// Interpretations of loaded files kept inside the core between calls, so a
// recompute after an edit does not carry the whole file across the module
// boundary again. A few at most; the oldest goes first.
#pragma once
#include <cstdint>
#include <memory>

#include "core/engine/settle_session.h"

namespace tb::engine {

inline constexpr size_t kMaxLoadedFiles = 4;

// Keeps the interpretation and returns its id (never 0).
int64_t keepLoadedFile(PreparedFile file);
// The kept interpretation, or null when the id is unknown or was dropped.
std::shared_ptr<const PreparedFile> loadedFile(int64_t id);
void dropLoadedFile(int64_t id);

}  // namespace tb::engine
