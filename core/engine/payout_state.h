// The payout state: everything the operator decides about one workspace's
// settlement (config, per-BJ rules, marks, baseline, profiles, channels),
// its defaults, reading of stored text (validation, migration) and its
// stored form ("v":2 first).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/engine/arith.h"
#include "core/import/types.h"

namespace tb::engine {

template <class V>
using OrderedMap = tb::import::OrderedMap<V>;

inline constexpr int kStateVersion = 2;
inline constexpr int64_t kDefaultUnitKrw = 100;
inline constexpr Bp kDefaultP2pCapBp = 6000;
inline constexpr size_t kPaidAccountMaxChars = 200;
// The kept carry-over seasons remembered; the oldest go first.
inline constexpr size_t kCarryOverKeptMax = 50;

struct Line {
  std::string label;
  int64_t amount = 0;
};

struct SourceFeeRule {
  std::string id;
  std::string label;
  std::vector<std::string> keywords;
  Bp deductBp = 0;
  int64_t perCountKrw = 0;
  bool exact = false;
};

struct McFee {
  std::string name;
  Bp bp = 0;
  std::string basis = "gross";  // "gross" or "net"
};

struct AgencyRecord {
  std::string name;
  std::optional<Bp> feeBp{};
  std::string taxMode = "none";
  std::string account{};
  std::string bizNo{};
  std::optional<std::string> note{};
  std::optional<Bp> codeBp{};
};

struct PayCycle {
  std::string every;  // "week" or "month"
  int weekday = 0;    // week: 0–6, Sunday 0
  int day = 0;        // month: 1–28 or -1 (last day)
};

struct SettlementConfig {
  std::string season;
  std::string platform;  // "", panda, youtube, soop, chzzk
  double unitKrw = kDefaultUnitKrw;
  std::optional<Bp> defaultRateBp;
  std::string defaultTaxMode = "none";
  Bp companyNetBp = kFullBp;
  std::string shareBasis = "gross";
  std::vector<SourceFeeRule> sourceFees;
  std::vector<McFee> mcFees;
  std::vector<AgencyRecord> agencies;
  std::vector<Line> expenses;
  std::vector<Line> rankPrizes;
  std::optional<int64_t> roundSupportKrw;
  std::optional<Bp> defaultAgencyFeeBp;
  bool p2pSeparate = false;
  std::optional<Bp> p2pCodeBp;
  OrderedMap<std::string> p2pSiteRules;  // site code → "p2p" | "normal"
  std::optional<std::string> payDate;
  std::optional<PayCycle> payCycle;
};

struct PayeeRule {
  std::string basis = "amount";  // "amount" or "none"
  std::optional<Bp> rateBp;
  std::vector<Line> supports;
  std::vector<Line> deductions;
  std::optional<std::string> taxMode;
  std::string account;
  std::string agency;
  std::string bizNo;
  std::optional<std::string> note;
  std::optional<Bp> codeBp;
  std::optional<Bp> agencyFeeBp;
};

using Rules = OrderedMap<PayeeRule>;

struct PaidMark {
  int64_t amount = 0;
  std::string on;
  bool keyed = false;
  std::optional<std::string> account;
  std::optional<std::string> returned;
};

struct Hold {
  std::string reason;
  std::string on;
};

struct Baseline {
  std::string on;
  SettlementConfig config;
  Rules rules;
};

struct ShareLink {
  std::string id, agency, linkKey, createdAt, expiresAt;
  std::optional<std::string> contentKey, digest, updatedAt;
};

struct Profile {
  SettlementConfig config;
  Rules rules;
  std::vector<std::string> answered;
  OrderedMap<std::string> aliases;
  std::optional<Baseline> baseline;
};

struct ChannelIds {
  std::optional<std::string> panda, soop, youtube;
  bool empty() const { return !panda && !soop && !youtube; }
};

struct PayoutState {
  bool enabled = false;
  SettlementConfig config;
  Rules rules;
  std::vector<std::string> answered;
  OrderedMap<OrderedMap<PaidMark>> paid;
  OrderedMap<Json> finals;  // period → finalized snapshot, kept as stored
  OrderedMap<OrderedMap<Hold>> holds;
  OrderedMap<std::string> aliases;
  std::optional<Baseline> baseline;
  std::vector<ShareLink> shareLinks;
  OrderedMap<Profile> profiles;
  OrderedMap<ChannelIds> channels;
  // Seasons whose leftover lines the operator kept ("같은 시즌이에요"), so
  // the carry-over notice does not come back for them; optional.
  std::vector<std::string> carryOverKept;
};

// The hold reasons the transfer list offers; others are dropped on reading.
inline constexpr std::string_view kHoldReasons[] = {"계좌 확인 중", "예금주 다름", "세금 정보 없음", "기타"};

PayoutState defaultState();
SettlementConfig defaultConfig();
// The rule of a BJ without one: representative and unassigned groups get no share.
PayeeRule defaultRule(bool representativeOrUnassigned);

bool isTaxMode(std::string_view mode);
bool isPlatform(std::string_view platform);

// Never fails: unreadable text gives the default state, invalid parts are
// dropped or defaulted, older forms are migrated.
PayoutState readState(std::string_view text);
PayoutState readState(const Json& stored);
// A state file named by the operator must be one JSON object: text that is
// not (another file, a truncated save) is refused rather than read as the
// empty state, whose settlement would pay no one. The Korean refusal, or none.
std::optional<std::string> stateFileProblem(std::string_view text);
std::string serializeState(const PayoutState& state);

Json toJson(const PayoutState& state);
Json toJson(const SettlementConfig& config);
Json toJson(const PayeeRule& rule);
Json toJson(const Rules& rules);
Json toJson(const Line& line);
Json toJson(const SourceFeeRule& rule);

// Reading pieces on their own (legacy: stored without "v":2).
SettlementConfig readConfig(const Json& value, bool legacy);
Rules readRules(const Json& value, bool legacy);
OrderedMap<std::string> normalizeAliases(const OrderedMap<std::string>& aliases);
std::optional<ChannelIds> readChannelIds(const Json& value);

}  // namespace tb::engine
