#include "core/import/aggregate.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "core/base/append_int.h"
#include "core/base/money.h"
#include "core/base/open_slots.h"
#include "core/import/names.h"
#include "core/import/pair_ids.h"
#include "core/text/byte_scan.h"
#include "core/text/text_hash.h"
#include "core/text/text_ids.h"

namespace tb::import {
namespace {

// Repeat keys "time|donor|amount|group". When none of the three texts holds
// a "|", the key splits back into its parts alone, so the parts stand for
// it; keys with a "|" inside a part are compared as whole texts, and the two
// kinds never meet (their texts differ in the count of "|").
//
// Exports list rows in time order: while each new time lies outside every
// time before it (above the highest or below the lowest), a key can only
// repeat within the run of rows of the current time, and no table is kept.
// The first row that breaks this (or a run too long to scan) fills a table
// with the keys so far; a slot there holds the row that brought its key and
// part of the key's hash.
class RepeatKeys {
 public:
  RepeatKeys(const RecordTexts& texts, const std::vector<RowRecord>& rows, size_t count, int32_t unassigned)
      : texts_(texts), rows_(rows), count_(count), unassigned_(unassigned), barred_(texts.size(), -1) {}

  // False when the same key came before.
  bool insert(uint32_t rowAt) {
    const RowRecord& row = rows_[rowAt];
    const int32_t name = nameOf(row);
    const std::string_view time = row.timestamp.value_or(std::string_view());
    if (text::bytes::findByte(time, 0, '|') == time.size() && !barred(row.subjectId) && !barred(name)) {
      const Parts parts{row.subjectId, name, row.amount};
      if (inOrder_) {
        const InRun found = insertInRun(rowAt, time, parts);
        if (found != InRun::outOfOrder) return found == InRun::fresh;
      }
      return insertParts(rowAt, time, parts);
    }
    key_.clear();
    key_ += time;
    key_ += '|';
    key_ += texts_.text(row.subjectId);
    key_ += '|';
    appendInt(key_, row.amount);
    key_ += '|';
    key_ += texts_.text(name);
    const size_t before = barredKeys_.size();
    barredKeys_.idOf(key_);
    return barredKeys_.size() > before;
  }

 private:
  static constexpr uint32_t kFree = UINT32_MAX;
  // Beyond this many keys of one time, a scan of the run costs more than the table.
  static constexpr size_t kLongestRun = 32;

  struct Slot {
    uint32_t row = kFree;
    uint32_t tag = 0;
  };

  struct Parts {
    int32_t subject;
    int32_t name;
    int64_t amount;
    bool operator==(const Parts&) const = default;
  };

  int32_t nameOf(const RowRecord& row) const { return row.group == kEmptyText ? unassigned_ : row.group; }

  enum class InRun { fresh, repeat, outOfOrder };

  // outOfOrder: from here on the table holds every key so far.
  InRun insertInRun(uint32_t rowAt, std::string_view time, const Parts& parts) {
    if (firsts_.empty()) {
      lowest_ = highest_ = runTime_ = time;
      return keep(rowAt, parts);
    }
    if (text::sameText(time, runTime_)) {
      for (const Parts& seen : run_)
        if (seen == parts) return InRun::repeat;
      if (run_.size() < kLongestRun) return keep(rowAt, parts);
    } else {
      const bool above = text::compareText(time, highest_) > 0;
      if (above || text::compareText(time, lowest_) < 0) {
        (above ? highest_ : lowest_) = time;
        runTime_ = time;
        run_.clear();
        return keep(rowAt, parts);
      }
    }
    inOrder_ = false;
    slots_.assign(openSlotsFor(count_), Slot{});
    for (const uint32_t first : firsts_) {
      const RowRecord& row = rows_[first];
      insertParts(first, row.timestamp.value_or(std::string_view()), {row.subjectId, nameOf(row), row.amount});
    }
    firsts_ = {};
    run_ = {};
    return InRun::outOfOrder;
  }

  InRun keep(uint32_t rowAt, const Parts& parts) {
    run_.push_back(parts);
    firsts_.push_back(rowAt);
    return InRun::fresh;
  }

  bool insertParts(uint32_t rowAt, std::string_view time, const Parts& parts) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const uint64_t h = hashOf(time, parts);
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.row == kFree) {
        s = {rowAt, tag};
        ++used_;
        return true;
      }
      if (s.tag != tag) continue;
      const RowRecord& seen = rows_[s.row];
      if (Parts{seen.subjectId, nameOf(seen), seen.amount} == parts &&
          text::sameText(seen.timestamp.value_or(std::string_view()), time))
        return false;
    }
  }

  static uint64_t hashOf(std::string_view time, const Parts& parts) {
    uint64_t h = text::hashText(time);
    h ^= ((static_cast<uint64_t>(static_cast<uint32_t>(parts.subject)) << 32) | static_cast<uint32_t>(parts.name)) *
         0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(parts.amount) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return h;
  }

  void grow() {
    std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 16));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.row == kFree) continue;
      const RowRecord& row = rows_[s.row];
      const uint64_t h = hashOf(row.timestamp.value_or(std::string_view()), {row.subjectId, nameOf(row), row.amount});
      size_t i = h & mask;
      while (slots_[i].row != kFree) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  bool barred(int32_t id) {
    int8_t& b = barred_[static_cast<size_t>(id)];
    if (b < 0) b = texts_.text(id).find('|') != std::string_view::npos ? 1 : 0;
    return b == 1;
  }

  const RecordTexts& texts_;
  const std::vector<RowRecord>& rows_;
  size_t count_;
  int32_t unassigned_;
  std::vector<int8_t> barred_;
  // While in time order: the current run's time and keys, the rows that
  // brought every key so far, and the span of the times seen.
  bool inOrder_ = true;
  std::string_view runTime_, lowest_, highest_;
  std::vector<Parts> run_;
  std::vector<uint32_t> firsts_;
  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::string key_;
  tb::text::TextIds barredKeys_;
};

struct DonorBuild {
  int32_t id = kEmptyText;
  int32_t nick = kEmptyText;
  int64_t amount = 0;
  int64_t amount2 = 0;
  int64_t count = 0;
  std::vector<std::pair<int32_t, int64_t>> bySource;  // source text, units; first seen first
};

struct GroupBuild {
  Group group;
  std::vector<int32_t> sources;  // source slots, first seen first
  std::vector<int32_t> donors;   // donor slots, first seen first
  // The source of the BJ's last row and its slot: a file has one source or
  // a few, so most rows skip the pair lookup.
  int32_t lastSource = -1;
  int32_t lastSourceSlot = -1;
};

}  // namespace

GroupResult aggregateRecords(RecordTexts& texts, const std::vector<RowRecord>& rows,
                             const std::vector<uint32_t>& which, bool includeRepresentative, bool includeUnassigned,
                             const std::function<bool(std::string_view)>& isRepresentative, bool withNotes) {
  const int32_t unassigned = texts.idOf(kUnassignedGroup);
  std::vector<int8_t> representativeName(texts.size(), -1);
  auto isRepresentativeId = [&](int32_t name) {
    int8_t& r = representativeName[static_cast<size_t>(name)];
    if (r < 0) r = isRepresentative(texts.text(name)) ? 1 : 0;
    return r == 1;
  };

  GroupResult result;
  RepeatKeys seenKeys(texts, rows, which.size(), unassigned);
  std::vector<char> subjectSeen(texts.size(), 0);
  int64_t subjectCount = 0;
  std::vector<int32_t> buildOf(texts.size(), -1);
  std::vector<GroupBuild> builds;
  // Grown as pairs come: a season has a few thousand BJ-donor pairs, and a
  // table sized for every row is megabytes to clear and probe at random.
  PairIds sourcePairs, donorPairs;
  std::vector<SourceTotal> sourceTotals;
  std::vector<int32_t> sourceNames;
  std::vector<DonorBuild> donors;

  for (uint32_t i : which) {
    const RowRecord& row = rows[i];
    const int32_t name = row.group == kEmptyText ? unassigned : row.group;
    auto issue = [&](std::string type, std::string note) {
      const int32_t shown = row.subjectNick != kEmptyText ? row.subjectNick : row.subjectId;
      result.issues.push_back({row.rowIndex, std::move(type), texts.str(name), texts.str(shown), row.amount, std::move(note)});
    };
    if (withNotes) {
      if (row.score && *row.score < 0) issue("음수보정", "하트점수 음수(" + std::to_string(*row.score) + ")");
      if (row.flags.corrected) issue("수정행", "기타=수정");
      if (row.group == kEmptyText) issue("미지정", "참여 그룹 미지정");
      if (!seenKeys.insert(i)) issue("중복추정", "동일 시각·후원자·금액·그룹 반복");
    }

    if (row.group == kEmptyText && !includeUnassigned) continue;
    const bool representative = row.group != kEmptyText && isRepresentativeId(name);
    if (representative && !includeRepresentative) continue;

    int32_t& slot = buildOf[static_cast<size_t>(name)];
    if (slot < 0) {
      slot = static_cast<int32_t>(builds.size());
      builds.emplace_back().group.name = texts.str(name);
    }
    const uint32_t build = static_cast<uint32_t>(slot);
    GroupBuild& b = builds[build];
    b.group.isRepresentative = representative;
    b.group.isUnassigned = name == unassigned;
    if (b.lastSource != row.source) {
      const auto [sourceSlot, newSource] = sourcePairs.idOf(build, static_cast<uint32_t>(row.source));
      if (newSource) {
        sourceTotals.emplace_back();
        sourceNames.push_back(row.source);
        b.sources.push_back(sourceSlot);
      }
      b.lastSource = row.source;
      b.lastSourceSlot = sourceSlot;
    }
    SourceTotal& st = sourceTotals[static_cast<size_t>(b.lastSourceSlot)];
    st.amount += row.amount;
    st.amount2 += row.amount2;
    const int64_t positive = row.amount > 0 ? 1 : 0;
    st.count += positive;
    b.group.count += positive;
    b.group.totalAmount += row.amount;
    b.group.totalAmount2 += row.amount2;

    const auto [donorSlot, newDonor] = donorPairs.idOf(build, static_cast<uint32_t>(row.subjectId));
    if (newDonor) {
      donors.emplace_back().id = row.subjectId;
      b.donors.push_back(donorSlot);
    }
    DonorBuild& d = donors[static_cast<size_t>(donorSlot)];
    d.amount += row.amount;
    d.amount2 += row.amount2;
    d.count += positive;
    auto bySource = std::find_if(d.bySource.begin(), d.bySource.end(),
                                 [&](const auto& p) { return p.first == row.source; });
    if (bySource == d.bySource.end()) d.bySource.emplace_back(row.source, row.amount);
    else bySource->second += row.amount;
    if (row.subjectNick != kEmptyText) d.nick = row.subjectNick;
    if (!subjectSeen[static_cast<size_t>(row.subjectId)]) {
      subjectSeen[static_cast<size_t>(row.subjectId)] = 1;
      ++subjectCount;
    }
  }

  for (auto& b : builds) {
    Group g = std::move(b.group);
    for (int32_t s : b.sources) g.bySource[texts.str(sourceNames[static_cast<size_t>(s)])] = sourceTotals[static_cast<size_t>(s)];
    std::stable_sort(b.donors.begin(), b.donors.end(), [&](int32_t x, int32_t y) {
      return donors[static_cast<size_t>(x)].amount > donors[static_cast<size_t>(y)].amount;
    });
    g.donors.reserve(b.donors.size());
    for (size_t i = 0; i < b.donors.size(); ++i) {
      const DonorBuild& from = donors[static_cast<size_t>(b.donors[i])];
      Donor& d = g.donors.emplace_back();
      d.rank = static_cast<int64_t>(i + 1);
      d.id = texts.str(from.id);
      d.nick = texts.str(from.nick);
      d.amount = from.amount;
      d.amount2 = from.amount2;
      d.count = from.count;
      d.bySource.reserve(from.bySource.size());
      for (const auto& [source, units] : from.bySource) d.bySource[texts.str(source)] = units;
      // Math.round(amount / total * 1000) / 10, computed exactly.
      d.sharePct = g.totalAmount == 0 ? 0 : static_cast<double>(roundDiv128(i128(d.amount) * 1000, g.totalAmount)) / 10;
    }
    g.uniqueSubjects = static_cast<int64_t>(g.donors.size());
    result.totals.count += g.count;
    result.totals.totalAmount += g.totalAmount;
    result.totals.totalAmount2 += g.totalAmount2;
    result.groups.push_back(std::move(g));
  }
  std::stable_sort(result.groups.begin(), result.groups.end(),
                   [](const Group& x, const Group& y) { return x.totalAmount > y.totalAmount; });
  result.totals.uniqueSubjects = subjectCount;
  result.totals.groupCount = static_cast<int64_t>(result.groups.size());
  return result;
}

GroupResult aggregate(const std::vector<DonationRow>& rows, const AggregateOptions& options) {
  std::unordered_set<std::string> representativeGroups;
  for (const auto& row : rows)
    if (row.representative) representativeGroups.insert(row.group);
  RecordTexts texts(rows.size());
  std::vector<RowRecord> records;
  std::vector<uint32_t> which;
  records.reserve(rows.size());
  for (const auto& row : rows) {
    which.push_back(static_cast<uint32_t>(records.size()));
    records.push_back(recordOf(row, texts));
  }
  return aggregateRecords(texts, records, which, options.includeRepresentative, options.includeUnassigned,
                          [&](std::string_view name) {
                            const std::string n(name);
                            if (options.isRepresentative) return options.isRepresentative(n);
                            return n.rfind("대표", 0) == 0 || representativeGroups.count(n) > 0;
                          });
}

}  // namespace tb::import
