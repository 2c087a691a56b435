#include "core/session/session_store.h"

#include <deque>
#include <utility>

namespace tb::session {
namespace {

struct Slot {
  int64_t id;
  Session session;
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

int64_t keepSession(Session session) {
  auto& all = slots();
  while (all.size() >= kMaxSessions) all.pop_front();
  const int64_t id = ++lastId();
  all.push_back({id, std::move(session)});
  return id;
}

Session* findSession(int64_t id) {
  for (auto& s : slots())
    if (s.id == id) return &s.session;
  return nullptr;
}

void closeSession(int64_t id) {
  std::erase_if(slots(), [&](const Slot& s) { return s.id == id; });
}

}  // namespace tb::session
