/*
 * Sorts the files whose names carry a date and compares neighbours by whole days. Files without a
 * date are left out, so the two around such a file become neighbours.
 */
#include "core/import/gap_warnings.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "core/import/rounds.h"

namespace tb::import {
namespace {

struct Dated {
  // Points into the caller's list, which outlives the call.
  const NamedFile* file;
  FileNameDate date;
  int64_t day;
};

int64_t dayOf(const FileNameDate& d) {
  using namespace std::chrono;
  // An impossible day (31 February) counts from the month's last day.
  year_month_day ymd{year{d.yy}, month{static_cast<unsigned>(d.mm)}, day{static_cast<unsigned>(d.dd)}};
  if (!ymd.ok()) ymd = year_month_day{year_month_day_last{year{d.yy}, month_day_last{month{static_cast<unsigned>(d.mm)}}}};
  // Days are counted from one fixed epoch, so subtraction works across months and years.
  return sys_days{ymd}.time_since_epoch().count();
}

std::string labelOf(const NamedFile& f) { return f.round.empty() ? f.name : f.round; }

}  // namespace

std::vector<std::string> gapWarnings(const std::vector<NamedFile>& files) {
  std::vector<Dated> dated;
  for (const auto& f : files)
    if (auto d = dateOfFileName(f.name)) dated.push_back({&f, *d, dayOf(*d)});
  std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
    // A missing hour or minute sorts as 0; full ties keep the input order.
    const auto key = [](const Dated& x) { return std::tuple(x.day, x.date.hh.value_or(0), x.date.mi.value_or(0)); };
    return key(a) < key(b);
  });
  std::vector<std::string> out;
  for (size_t i = 1; i < dated.size(); ++i) {
    const int64_t days = dated[i].day - dated[i - 1].day;
    // 1 March to 31 March is 30 days and passes; to 1 April is 31 and warns.
    if (days <= kSeasonGapDays) continue;
    out.push_back("「" + labelOf(*dated[i - 1].file) + "」과 「" + labelOf(*dated[i].file) + "」 사이가 " +
                  std::to_string(days) + "일 떨어져 있어요. 한 시즌 파일이 맞는지 확인해 주세요");
  }
  return out;
}

}  // namespace tb::import
