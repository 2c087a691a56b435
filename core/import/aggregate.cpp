#include "core/import/aggregate.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>

#include "core/base/money.h"
#include "core/import/names.h"
#include "core/import/rows.h"
#include "core/import/text_ids.h"

namespace tb::import {
namespace {

// Repeat keys "time|donor|amount|group", numbered as they come: a key is
// built in one reused buffer and kept only the first time.
class IssueKeys {
 public:
  explicit IssueKeys(size_t rows) : seen_(rows) {}

  // False when the same key came before.
  bool insert(const DonationRow& row, std::string_view group) {
    key_.clear();
    if (row.timestamp) key_ += *row.timestamp;
    key_ += '|';
    key_ += row.subjectId;
    key_ += '|';
    char digits[24];
    key_.append(digits, std::to_chars(digits, digits + sizeof digits, row.amount).ptr);
    key_ += '|';
    key_ += group;
    const size_t before = seen_.size();
    seen_.idOf(key_);
    return seen_.size() > before;
  }

 private:
  std::string key_;
  TextIds seen_;
};

struct GroupBuild {
  Group group;
  OrderedMap<Donor> donors;
};

}  // namespace

GroupResult aggregate(const std::vector<DonationRow>& rows, const AggregateOptions& options) {
  std::unordered_set<std::string> representativeGroups;
  for (const auto& row : rows)
    if (row.representative) representativeGroups.insert(row.group);
  auto isRepresentative = [&](const std::string& name) {
    if (options.isRepresentative) return options.isRepresentative(name);
    return name.rfind("대표", 0) == 0 || representativeGroups.count(name) > 0;
  };

  GroupResult result;
  OrderedMap<GroupBuild> builds;
  IssueKeys seenKeys(rows.size());
  TextIds allSubjects(rows.size());
  for (const auto& row : rows) {
    const std::string name = row.group.empty() ? std::string(kUnassignedGroup) : row.group;
    const std::string& shown = !row.subjectNick.empty() ? row.subjectNick : row.subjectId;
    auto issue = [&](std::string type, std::string note) {
      result.issues.push_back({row.rowIndex, std::move(type), name, shown, row.amount, std::move(note)});
    };
    if (row.score && *row.score < 0) issue("음수보정", "하트점수 음수(" + std::to_string(*row.score) + ")");
    if (row.flags.corrected) issue("수정행", "기타=수정");
    if (row.group.empty()) issue("미지정", "참여 그룹 미지정");
    if (!seenKeys.insert(row, name)) issue("중복추정", "동일 시각·후원자·금액·그룹 반복");

    if (row.group.empty() && !options.includeUnassigned) continue;
    const bool representative = !row.group.empty() && isRepresentative(name);
    if (representative && !options.includeRepresentative) continue;

    GroupBuild& b = builds[name];
    b.group.name = name;
    b.group.isRepresentative = representative;
    b.group.isUnassigned = name == kUnassignedGroup;
    SourceTotal& st = b.group.bySource[row.source];
    st.amount += row.amount;
    st.amount2 += row.amount2;
    const int64_t positive = row.amount > 0 ? 1 : 0;
    st.count += positive;
    b.group.count += positive;
    b.group.totalAmount += row.amount;
    b.group.totalAmount2 += row.amount2;

    Donor& d = b.donors[row.subjectId];
    d.id = row.subjectId;
    d.amount += row.amount;
    d.amount2 += row.amount2;
    d.count += positive;
    d.bySource[row.source] += row.amount;
    if (!row.subjectNick.empty()) d.nick = row.subjectNick;
    allSubjects.idOf(row.subjectId);
  }

  for (auto& [name, b] : builds) {
    Group g = std::move(b.group);
    for (const auto& [id, d] : b.donors) g.donors.push_back(d);
    std::stable_sort(g.donors.begin(), g.donors.end(),
                     [](const Donor& x, const Donor& y) { return x.amount > y.amount; });
    for (size_t i = 0; i < g.donors.size(); ++i) {
      Donor& d = g.donors[i];
      d.rank = static_cast<int64_t>(i + 1);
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
  result.totals.uniqueSubjects = static_cast<int64_t>(allSubjects.size());
  result.totals.groupCount = static_cast<int64_t>(result.groups.size());
  return result;
}

}  // namespace tb::import
