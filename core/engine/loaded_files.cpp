/*
 * Stores each interpretation together with its last payout state in one shared slot list, so
 * dropping an id loses both at once.
 */
#include "core/engine/loaded_files.h"

#include <utility>

#include "core/base/kept_slots.h"

namespace tb::engine {
namespace {

struct Loaded {
  std::shared_ptr<const PreparedFile> fi;
  std::optional<PayoutState> state;
};

KeptSlots<Loaded>& slots() {
  static KeptSlots<Loaded> all(kMaxLoadedFiles);
  return all;
}

}  // namespace

int64_t keepLoadedFile(PreparedFile file) { return keepLoadedFile(std::make_shared<const PreparedFile>(std::move(file))); }

// A new slot starts without a state, so keptState returns nothing until keepState runs.
int64_t keepLoadedFile(std::shared_ptr<const PreparedFile> file) { return slots().keep({std::move(file), std::nullopt}); }

// The caller shares ownership, so the interpretation outlives a drop of its slot.
std::shared_ptr<const PreparedFile> loadedFile(int64_t id) {
  const Loaded* kept = slots().find(id);
  return kept ? kept->fi : nullptr;
}

void dropLoadedFile(int64_t id) { slots().drop(id); }

std::optional<PayoutState> keptState(int64_t id) {
  const Loaded* kept = slots().find(id);
  return kept ? kept->state : std::nullopt;
}

bool keepState(int64_t id, PayoutState state) {
  Loaded* kept = slots().find(id);
  if (!kept) return false;
  kept->state = std::move(state);
  return true;
}

}  // namespace tb::engine
