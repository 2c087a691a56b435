// The records of donation import: file reports and the import result, the
// donation rows, groups and the file interpretation the engine and screens
// consume. toJson writes each with the field names the interface reads.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/json.h"

namespace tb::import {

// A map that keeps its keys in first-insertion order, as the JSON shows them.
// Small maps (a row's passthrough cells) are searched in place; a hash index
// is built only once a map grows past a few entries.
template <class V>
class OrderedMap {
 public:
  V& operator[](const std::string& key) {
    if (auto i = position(key)) return items_[*i].second;
    items_.emplace_back(key, V{});
    if (!index_.empty()) index_.emplace(key, items_.size() - 1);
    else if (items_.size() > kLinearLimit) reindex();
    return items_.back().second;
  }
  const V* find(std::string_view key) const {
    auto i = position(key);
    return i ? &items_[*i].second : nullptr;
  }
  V* find(std::string_view key) {
    auto i = position(key);
    return i ? &items_[*i].second : nullptr;
  }
  bool contains(std::string_view key) const { return position(key).has_value(); }
  void reserve(size_t n) { items_.reserve(n); }
  void erase(std::string_view key) {
    auto i = position(key);
    if (!i) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*i));
    index_.clear();
    if (items_.size() > kLinearLimit) reindex();
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  const std::vector<std::pair<std::string, V>>& items() const { return items_; }

 private:
  static constexpr size_t kLinearLimit = 8;

  std::optional<size_t> position(std::string_view key) const {
    if (index_.empty()) {
      for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first == key) return i;
      return std::nullopt;
    }
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }
  void reindex() {
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
  }
  // Looked up by string_view without building a std::string first.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::pair<std::string, V>> items_;
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

// ---- Column roles -------------------------------------------------------

enum class Role { group, subject, amount, amount2, score, timestamp, source, passthrough, ignore };

std::string_view roleName(Role role);              // "group", …
std::optional<Role> roleFromName(std::string_view name);
std::string_view roleLabel(Role role);             // "참여BJ / 그룹", …

// Header text → role; a header missing from the map counts as ignore.
using RoleMapping = OrderedMap<Role>;

// ---- Stream-donate platforms -------------------------------------------

struct PlatformTally {
  int64_t rows = 0;
  int64_t won = 0;  // signed sum of the amounts
};

struct PlatformMix {
  PlatformTally panda, youtube, account, chzzk, other;
  std::vector<std::string> otherCodes;  // raw codes of class other, first appearance first
};

// ---- Reading files (file reports, import result) -------------------------

struct SummaryMismatch {
  std::string name;
  double summary = 0;  // the total on the totals sheet
  double rows = 0;     // the total of the data rows
};

struct SummaryCheck {
  std::string sheet;
  int64_t compared = 0;
  int64_t matched = 0;
  std::vector<SummaryMismatch> mismatches;
  int64_t unassignedCount = 0;
  double unassignedAmount = 0;
  double summaryTotal = 0;
};

struct DuplicateReport {
  int64_t rows = 0;
  double amount = 0;
  std::string sameAs;
  bool whole = false;
  bool within = false;
};

struct StreamDonateReport {
  std::optional<std::string> platform;  // the decided platform, or null
  PlatformMix mix;
};

struct FileReport {
  std::string name;
  std::string kind;                  // "xlsx" or "csv"
  std::optional<std::string> sheet;  // xlsx only
  int64_t rows = 0;
  int64_t skipped = 0;
  std::optional<SummaryCheck> summary;
  bool noDonorId = false;  // written only when true
  int64_t replacedChars = 0;  // malformed UTF-8 read as U+FFFD; written only when above 0
  std::optional<StreamDonateReport> streamDonate;
  std::optional<std::string> round;  // set by the merge
  std::optional<DuplicateReport> duplicates;
};

struct ImportResult {
  std::string name;
  std::string text;  // CSV
  std::vector<FileReport> files;
  std::vector<std::string> rounds;
  std::vector<std::string> representatives;
  std::optional<std::string> sdPlatform;
};

// ---- Rows and their aggregation ----------------------------------------

struct RowFlags {
  bool corrected = false;
  bool negativeScore = false;
};

struct DonationRow {
  int64_t rowIndex = 0;
  std::string groupRaw;
  std::string group;
  std::string rank;
  std::string subjectId;
  std::string subjectNick;
  int64_t amount = 0;
  int64_t amount2 = 0;
  std::optional<int64_t> score;
  std::optional<std::string> timestamp;
  std::string source;
  OrderedMap<std::string> passthrough;
  RowFlags flags;
  std::vector<std::string> raw;
  bool representative = false;  // written only when true
};

struct RefusedRow {
  int64_t rowIndex = 0;
  std::string reason;  // "invalid-amount", "no-amount", "other-platform", "not-unit"
  std::string raw;     // the cells joined by ","
};

struct Issue {
  int64_t rowIndex = 0;
  std::string type;
  std::string group;
  std::string subject;
  int64_t amount = 0;
  std::string note;
};

struct SourceTotal {
  int64_t amount = 0;
  int64_t amount2 = 0;
  int64_t count = 0;
};

struct Donor {
  int64_t rank = 0;
  std::string id;
  std::string nick;
  int64_t amount = 0;
  int64_t amount2 = 0;
  int64_t count = 0;
  OrderedMap<int64_t> bySource;
  double sharePct = 0;
};

struct Group {
  std::string name;
  bool isRepresentative = false;
  bool isUnassigned = false;
  int64_t count = 0;
  int64_t uniqueSubjects = 0;
  int64_t totalAmount = 0;
  int64_t totalAmount2 = 0;
  OrderedMap<SourceTotal> bySource;
  std::vector<Donor> donors;
};

struct GroupTotals {
  int64_t count = 0;
  int64_t uniqueSubjects = 0;
  int64_t totalAmount = 0;
  int64_t totalAmount2 = 0;
  int64_t groupCount = 0;
};

struct GroupResult {
  std::vector<Group> groups;
  std::vector<Issue> issues;
  GroupTotals totals;
};

// ---- The file interpretation -------------------------------------------

struct UnitTally {
  int64_t units = 0;
  int64_t count = 0;
};

struct UnassignedEntry {
  std::string key;
  std::string round;
  std::string time;
  std::string nick;
  int64_t amount = 0;
  std::string source;
  std::string assignedTo;
};

struct StreamDonateUse {
  PlatformMix mix;
  std::optional<std::string> detected;
  std::optional<std::string> used;
};

struct MergedInto {
  std::vector<std::string> names;
  int64_t count = 0;
  int64_t units = 0;
};

struct Performer {
  std::string name;
  int64_t count = 0;
  int64_t units = 0;
};

struct UnreadCounts {
  int64_t bad = 0;
  int64_t notUnit = 0;
};

struct FileInterpretation {
  std::vector<std::string> headers;
  RoleMapping mapping;
  GroupResult result;
  std::vector<DonationRow> rows;
  int64_t rowCount = 0;
  int64_t readCount = 0;
  int64_t skipped = 0;
  UnreadCounts unread;
  int64_t totalUnits = 0;
  OrderedMap<SourceTotal> sourceTotals;
  OrderedMap<OrderedMap<SourceTotal>> groupSources;
  OrderedMap<OrderedMap<UnitTally>> groupSites;
  std::vector<std::string> rounds;
  std::vector<UnassignedEntry> unassigned;
  size_t unassignedTotal = 0;  // listed or not (see InterpretOptions::unassignedListed)
  OrderedMap<OrderedMap<std::string>> fileRanks;
  OrderedMap<std::vector<std::string>> roundBjs;
  OrderedMap<std::string> roundDates;
  std::string contribution = "none";  // "none", "column" or "amount+bonus"
  std::optional<int64_t> unitKrw;
  std::optional<StreamDonateUse> streamDonate;
  OrderedMap<MergedInto> merged;
  OrderedMap<std::string> skippedAliases;
  std::vector<Performer> performers;
  OrderedMap<UnitTally> excluded;
};

// ---- JSON ---------------------------------------------------------------

// A number as JavaScript would hold it: whole values as integers.
Json jsonNumber(double x);

Json toJson(const RoleMapping& mapping);
Json toJson(const PlatformMix& mix);
Json toJson(const SummaryCheck& check);
Json toJson(const DuplicateReport& report);
Json toJson(const FileReport& report);
Json toJson(const ImportResult& result);
Json toJson(const DonationRow& row);
Json toJson(const RefusedRow& row);
Json toJson(const Issue& issue);
Json toJson(const Group& group);
Json toJson(const GroupResult& result);
Json toJson(const FileInterpretation& fi);

}  // namespace tb::import
