/*
 * Keeps sessions in one table built on first use; a pointer from findSession must not be used
 * after its session is dropped.
 */
#include "core/session/session_store.h"

#include <utility>

#include "core/base/kept_slots.h"

namespace tb::session {
namespace {

KeptSlots<Session>& slots() {
  static KeptSlots<Session> all(kMaxSessions);
  return all;
}

}  // namespace

int64_t keepSession(Session session) { return slots().keep(std::move(session)); }

Session* findSession(int64_t id) { return slots().find(id); }

void closeSession(int64_t id) { slots().drop(id); }

}  // namespace tb::session
