// Every limit of the accounts backend, with the reason beside it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tb::accounts::limits {

// A vault holds every workspace's payout state, sealed; 8 MiB leaves room for
// seasons with hundreds of BJs without letting one request fill the disk.
inline constexpr size_t kMaxBodyBytes = 8u << 20;
// Bodies a little over the limit are read and dropped so the client sees a
// clear 413; beyond this the connection is simply not read.
inline constexpr size_t kMaxDrainBytes = 4 * kMaxBodyBytes;
inline constexpr size_t kMaxCiphertextChars = kMaxBodyBytes - 4096;
// Wrapped keys, proofs, ids and descriptors are short; anything longer is not ours.
inline constexpr size_t kMaxShortText = 512;
inline constexpr size_t kMaxEmailChars = 254;
inline constexpr size_t kMaxSelectIds = 200;
// The team activity list shows at most this many lines.
inline constexpr int kMaxTeamWrites = 200;

// E-mail codes: six digits, ten minutes, five tries.
inline constexpr int kCodeDigits = 6;
inline constexpr int64_t kCodeLifeMs = 10 * 60 * 1000;
inline constexpr int kCodeMaxTries = 5;
// Sends: one a minute and five an hour per address, twenty an hour per peer.
inline constexpr int64_t kSendGapMs = 60 * 1000;
inline constexpr int kSendsPerAddressPerHour = 5;
inline constexpr int kSendsPerPeerPerHour = 20;

// Sessions: short access tokens, refresh tokens that rotate on every use.
inline constexpr int64_t kAccessLifeMs = 15 * 60 * 1000;
inline constexpr int64_t kRefreshLifeMs = 30LL * 24 * 60 * 60 * 1000;

// Invitations live seven days and share links the days asked, at most
// ninety; both counted from the server's clock.
inline constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
inline constexpr int64_t kInviteLifeMs = 7 * kDayMs;
inline constexpr int kShareMaxDays = 90;

// Anyone holding a link may read its sealed page; reads are counted so that
// nobody sweeps ids or hammers one link: an agency opens a link a few times.
inline constexpr int kShareReadsPerPeerPerHour = 120;
inline constexpr int kShareReadsPerLinkPerHour = 60;

// Provider sign-in: the state waits ten minutes for the provider to send the
// browser back; the page's one-time code lives five (the desktop operator
// copies it by hand); at most this many sign-ins wait at once, so anonymous
// starts cannot fill the database.
inline constexpr int64_t kOAuthStateLifeMs = 10 * 60 * 1000;
inline constexpr int64_t kAuthCodeLifeMs = 5 * 60 * 1000;
inline constexpr int kMaxPendingOAuthStates = 10000;
// One peer cannot take that room alone: an operator needs a handful of starts.
inline constexpr int kOAuthStartsPerPeerPerHour = 30;
// A provider that does not answer within these is treated as down; its
// token and profile replies are small.
inline constexpr int kProviderConnectSeconds = 5;
inline constexpr int kProviderReadSeconds = 10;
inline constexpr size_t kMaxProviderReplyBytes = 256u << 10;
// Provider error texts shown back to the operator are cut to this.
inline constexpr size_t kMaxProviderErrorChars = 200;

// SQLite waits this long for a writer before giving up with "busy".
inline constexpr int kBusyTimeoutMs = 5000;

}  // namespace tb::accounts::limits
