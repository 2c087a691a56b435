#include "core/engine/loaded_files.h"

#include <deque>
#include <utility>

namespace tb::engine {
namespace {

struct Slot {
  int64_t id;
  std::shared_ptr<const PreparedFile> fi;
  std::optional<PayoutState> state;
};

std::deque<Slot>& slots() {
  static std::deque<Slot> all;
  return all;
}

int64_t& lastId() {
  static int64_t id = 0;
  return id;
}

}  // namespace

int64_t keepLoadedFile(PreparedFile file) { return keepLoadedFile(std::make_shared<const PreparedFile>(std::move(file))); }

int64_t keepLoadedFile(std::shared_ptr<const PreparedFile> file) {
  auto& all = slots();
  while (all.size() >= kMaxLoadedFiles) all.pop_front();
  int64_t id = ++lastId();
  all.push_back({id, std::move(file), std::nullopt});
  return id;
}

std::shared_ptr<const PreparedFile> loadedFile(int64_t id) {
  for (const auto& s : slots())
    if (s.id == id) return s.fi;
  return nullptr;
}

void dropLoadedFile(int64_t id) {
  auto& all = slots();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->id == id) {
      all.erase(it);
      return;
    }
}

std::optional<PayoutState> keptState(int64_t id) {
  for (const auto& s : slots())
    if (s.id == id) return s.state;
  return std::nullopt;
}

bool keepState(int64_t id, PayoutState state) {
  for (auto& s : slots())
    if (s.id == id) {
      s.state = std::move(state);
      return true;
    }
  return false;
}

}  // namespace tb::engine
