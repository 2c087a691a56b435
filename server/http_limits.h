// Limits of the website's HTTP layer, so slow, idle or greedy clients
// cannot hold every worker or make one response huge.
#pragma once
#include <cstddef>
#include <ctime>

namespace tb::server {

// Connections are served by a fixed pool: enough that a handful of stalled
// or idle clients leave plenty for everyone else (a thread costs little
// next to a page), few enough to bound memory.
inline constexpr size_t kWorkerThreads = 64;

// A client that sends nothing for this long in the middle of a request is
// dropped: a browser on loopback or a LAN never pauses that long.
inline constexpr time_t kReadTimeoutSeconds = 2;
// And one that stops reading its response.
inline constexpr time_t kWriteTimeoutSeconds = 5;

// An idle kept-alive connection gives its worker back after this; browsers
// open a new connection at no visible cost.
inline constexpr time_t kKeepAliveIdleSeconds = 1;
// Requests on one connection before it is closed, so one client cannot
// keep a worker for ever by asking without pause.
inline constexpr size_t kKeepAliveRequests = 100;

// Byte ranges in one request: players and download tools ask for one or
// two; each range may cover the whole file, so this bounds a response to
// a small multiple of the file.
inline constexpr size_t kMaxRangesPerRequest = 8;

// Request bodies: the static site takes none; the routes in front of it
// send small JSON.
inline constexpr size_t kMaxRequestBodyBytes = size_t{1} << 20;

}  // namespace tb::server
