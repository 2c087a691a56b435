// Settle sessions kept inside the core between calls, by id, so a changed
// choice or edit needs neither the files nor the state sent again. A few at
// most (each holds a season's rows); the oldest goes first.
#pragma once
#include <cstdint>

#include "core/session/session.h"

namespace tb::session {

inline constexpr size_t kMaxSessions = 4;

// Keeps the session and returns its id (never 0).
int64_t keepSession(Session session);
// The kept session, or null when the id is unknown, closed or dropped.
Session* findSession(int64_t id);
void closeSession(int64_t id);

}  // namespace tb::session
