/*
 * Turns a donation table into tallies per BJ, rounds with their days and ranks, totals per source
 * and donor site, and the aggregated result. The overloads end in the one for CellTable, which
 * reads rows into records that hold numbers of shared texts, so later passes group by number. The
 * order of the passes matters: assignments fill empty groups, ranks are tallied, aliases move
 * rows, and rounds, tallies and totals then see the moved names. Row positions tie the records to
 * formerNames and counted, so rows must not be reordered or removed between passes.
 */
#include "core/import/interpret.h"

#include <algorithm>

#include "core/base/append_int.h"
#include "core/import/aggregate.h"
#include "core/import/pair_ids.h"
#include "core/import/row_records.h"
#include "core/import/donor_site.h"
#include "core/import/names.h"
#include "core/import/roles.h"
#include "core/import/rounds.h"
#include "core/import/rows.h"
#include "core/text/pattern.h"
#include "core/text/text_hash.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

void addUnique(std::vector<std::string>& list, const std::string& s) {
  if (!contains(list, s)) list.push_back(s);
}

std::string two(const std::string& digits) { return digits.size() == 1 ? "0" + digits : digits; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The common export form "YYYY-MM-DD[ HH:MM[:SS]]" without the pattern engine.
bool isPlainTimestamp(std::string_view s) {
  // Reads without a bounds check: the conditions below test the length before they ask for digits.
  auto digits = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
      if (!isDigit(s[i])) return false;
    return true;
  };
  // Only the shape is tested, not the ranges: "2024-13-45" passes as a day. The accepted lengths
  // are 10, 16 and 19.
  if (s.size() < 10 || !digits(0, 4) || s[4] != '-' || !digits(5, 2) || s[7] != '-' || !digits(8, 2)) return false;
  if (s.size() == 10) return true;
  if (s[10] != ' ' || s.size() < 16 || !digits(11, 2) || s[13] != ':' || !digits(14, 2)) return false;
  return s.size() == 16 || (s.size() == 19 && s[16] == ':' && digits(17, 2));
}

std::optional<std::string> plainTimestamp(std::string_view s) {
  if (!isPlainTimestamp(s)) return std::nullopt;
  const std::string day(s.substr(0, 10));
  if (s.size() == 10) return day + " 00:00:00";
  if (s.size() == 16) return day + " " + std::string(s.substr(11, 5)) + ":00";
  return day + " " + std::string(s.substr(11, 8));
}

}  // namespace

// The plain form is only completed with zeros; other spellings go through the pattern, so
// "2024.3.5 9:07" becomes "2024-03-05 09:07:00".
std::string normaliseTimestamp(std::string_view s) {
  if (auto fast = plainTimestamp(s)) return *fast;
  static const text::Pattern kStamp(
      "(\\d{4})\\s*[-./년]\\s*(\\d{1,2})\\s*[-./월]\\s*(\\d{1,2})(?:\\D+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?");
  auto m = kStamp.exec(s);
  if (!m) return "";
  const auto& g = *m;
  // Time groups that took no part in the match become "00", so a bare date gets midnight.
  auto part = [&](size_t i) { return i < g.size() && !g[i].empty() ? two(g[i]) : std::string("00"); };
  return g[1] + "-" + two(g[2]) + "-" + two(g[3]) + " " + part(4) + ":" + part(5) + ":" + part(6);
}

FileInterpretation interpret(std::string_view csvText, const InterpretOptions& options) {
  return interpret(parseDonationCells(csvText), options);
}

FileInterpretation interpret(const Table& table, const InterpretOptions& options) {
  return interpret(text::CellTable::viewOf(table), options);
}

namespace {

// The day "YYYY-MM-DD" of a time as normaliseTimestamp writes it, empty when
// none; the plain export form is read in place, any other is written into
// spare.
std::string_view timestampDay(std::string_view s, std::string& spare) {
  // The result views either s or spare, so it holds only while both live and until spare is
  // written again.
  if (isPlainTimestamp(s)) return s.substr(0, 10);
  spare = normaliseTimestamp(s);
  return std::string_view(spare).substr(0, 10);
}

// A per-text flag or number, worked out the first time a text asks.
template <class T>
class PerText {
 public:
  // unknown marks a text not asked about yet, so work must return something else, or it runs again
  // on each request.
  PerText(const RecordTexts& texts, T unknown) : unknown_(unknown), values_(texts.size(), unknown) {}
  template <class F>
  T get(int32_t id, F&& work) {
    const size_t i = static_cast<size_t>(id);
    // Texts can be added after construction, such as alias targets and site codes, so the list
    // grows to meet their numbers.
    if (i >= values_.size()) values_.resize(i + 1, unknown_);
    if (values_[i] == unknown_) values_[i] = work();
    return values_[i];
  }

 private:
  T unknown_;
  std::vector<T> values_;
};

}  // namespace

FileInterpretation interpret(const text::CellTable& table, const InterpretOptions& options) {
  FileInterpretation fi;
  if (!table.empty())
    for (const auto h : table[0]) fi.headers.push_back(text::jsTrim(h));
  // A mapping from the operator replaces detection as a whole; the two are not combined.
  fi.mapping = options.mapping ? *options.mapping : detectRoles(fi.headers);

  RecordRows read = readRecords(table, fi.mapping, {options.representatives, options.platform, options.withRows});
  RecordTexts& texts = read.texts;
  fi.contribution = read.contribution;
  fi.unitKrw = read.unitKrw;
  fi.streamDonate = read.streamDonate;
  fi.readCount = static_cast<int64_t>(read.rows.size());
  fi.skipped = static_cast<int64_t>(read.refused.size());
  // Refusals for other reasons show up in skipped alone.
  for (const auto& r : read.refused) {
    if (r.reason == "invalid-amount" || r.reason == "no-amount") ++fi.unread.bad;
    if (r.reason == "not-unit") ++fi.unread.notUnit;
  }
  std::vector<RowRecord>& rows = read.rows;

  // Unassigned donations get stable keys the operator's assignments refer to.
  {
    tb::text::TextIds keyIds(read.unassignedRows);
    std::vector<int> keyCounts;  // by key number
    keyCounts.reserve(read.unassignedRows);
    fi.unassigned.reserve(read.unassignedRows);
    std::string key;
    for (RowRecord& row : rows) {
      if (row.group != kEmptyText) continue;
      const std::string_view round = texts.text(row.round);
      std::string_view time = row.timestamp.value_or(std::string_view());
      if (text::mayHaveJsSpaceAtEdges(time)) time = text::jsTrimView(time);
      // The key is round|time|donor id|amount, for example "R1|2024-03-05 14:07|abc|100". The time
      // is trimmed but not normalised, so another spelling of the same moment gives another key.
      key.assign(round);
      key += '|';
      key += time;
      key += '|';
      key += texts.text(row.subjectId);
      key += '|';
      appendInt(key, row.amount);
      // Numbered before any suffix is added, so equal donations share one counter. A new key takes
      // the next number, which is then the end of keyCounts.
      const size_t at = static_cast<size_t>(keyIds.idOf(key));
      if (at == keyCounts.size()) keyCounts.push_back(0);
      const int n = ++keyCounts[at];
      // The first of equal donations keeps the bare key, the second gets "#2", the third "#3".
      // Which one an assignment reaches therefore depends on row order.
      if (n >= 2) key += "#" + std::to_string(n);
      const std::string* assigned = options.assign.find(key);
      const std::string_view assignedTo = assigned ? text::jsTrimView(*assigned) : std::string_view();
      // A blank assignment leaves the row unassigned. Filling the group here makes the passes
      // below treat the row as that BJ's, while its entry stays in the list with assignedTo set.
      if (!assignedTo.empty()) row.group = texts.idOf(assignedTo);
      UnassignedEntry& entry = fi.unassigned.emplace_back();
      entry.key = key;
      entry.round = round;
      entry.time = time;
      entry.nick = texts.text(row.subjectNick != kEmptyText ? row.subjectNick : row.subjectId);
      entry.amount = row.amount;
      entry.source = texts.text(row.source);
      entry.assignedTo = assignedTo;
    }
  }

  // Ranks are read before aliases move rows: per round, per BJ, the label
  // seen most often (the first of equals).
  {
    struct Tally {
      int32_t group = kEmptyText;
      std::vector<std::pair<int32_t, int>> labels;
    };
    PairIds pairs;
    std::vector<Tally> tallies;
    std::vector<int32_t> roundOrder;
    std::vector<std::vector<int32_t>> slotsOfRound;  // by position in roundOrder
    PerText<int32_t> roundPosition(texts, -1);
    for (const RowRecord& row : rows) {
      if (row.rank == kEmptyText || row.group == kEmptyText) continue;
      const int32_t position = roundPosition.get(row.round, [&] {
        roundOrder.push_back(row.round);
        slotsOfRound.emplace_back();
        return static_cast<int32_t>(roundOrder.size() - 1);
      });
      // Pair numbers double as positions in tallies, which holds because a tally is pushed exactly
      // when a pair is new.
      const auto [slot, isNew] = pairs.idOf(static_cast<uint32_t>(row.round), static_cast<uint32_t>(row.group));
      if (isNew) {
        tallies.push_back({row.group, {}});
        slotsOfRound[static_cast<size_t>(position)].push_back(slot);
      }
      auto& labels = tallies[static_cast<size_t>(slot)].labels;
      auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& p) { return p.first == row.rank; });
      if (it == labels.end()) labels.emplace_back(row.rank, 1);
      else ++it->second;
    }
    for (size_t p = 0; p < roundOrder.size(); ++p) {
      auto& byName = fi.fileRanks[texts.str(roundOrder[p])];
      for (int32_t slot : slotsOfRound[p]) {
        const Tally& t = tallies[static_cast<size_t>(slot)];
        // front() is valid because a tally is created only for a row that adds a label at once.
        // The strict comparison below keeps the earlier label on a tie.
        const auto* best = &t.labels.front();
        for (const auto& label : t.labels)
          if (label.second > best->second) best = &label;
        byName[texts.str(t.group)] = texts.str(best->first);
      }
    }
  }

  // A row is marked representative for a name this list holds already.
  const std::vector<std::string>& representatives = read.representatives;
  auto isRepresentative = [&](const std::string& name) { return isRepresentativeName(name, representatives); };
  // The name test runs once per text: 1 and 0 are its answers, -1 means not asked yet.
  PerText<int8_t> representativeText(texts, -1);
  auto isRepresentativeId = [&](int32_t id) {
    return representativeText.get(id, [&] { return static_cast<int8_t>(isRepresentative(texts.str(id)) ? 1 : 0); }) == 1;
  };

  const Aliases aliases = normaliseAliases(options.aliases);
  // The name a row had before its alias, by row position; the merged totals at the end need it
  // once the group is overwritten.
  std::vector<int32_t> formerNames(rows.size(), kEmptyText);
  {
    // Differs from the -1 of an unasked text, so the lack of an alias is remembered too.
    constexpr int32_t kNoAlias = -2;  // the name has no alias to move to
    PerText<int32_t> aliasOf(texts, -1);
    PerText<int8_t> skipNoted(texts, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      RowRecord& row = rows[i];
      if (row.group == kEmptyText) continue;
      // An alias to the same name counts as none. The target is not looked up again here, so a row
      // moves one step at most.
      const int32_t target = aliasOf.get(row.group, [&] {
        const std::string* t = aliases.find(texts.text(row.group));
        return !t || *t == texts.text(row.group) ? kNoAlias : texts.idOf(*t);
      });
      if (target == kNoAlias) continue;
      // A representative on either side blocks the move. The mark on the row counts as well, so of
      // two rows under one name one may move and the other stay; the blocked alias is noted once
      // per name.
      if (row.representative || isRepresentativeId(row.group) || isRepresentativeId(target)) {
        skipNoted.get(row.group, [&] {
          fi.skippedAliases[texts.str(row.group)] = texts.str(target);
          return static_cast<int8_t>(1);
        });
        continue;
      }
      formerNames[i] = row.group;
      row.group = target;
    }
  }

  std::vector<std::string> allRounds;
  {
    // Per round (in first-seen order): its BJs and its earliest day; the
    // days are listed in the order rounds first show one.
    PerText<int32_t> roundSlot(texts, -1);
    std::vector<std::vector<int32_t>> bjsOfSlot;
    std::vector<std::string> dayOfSlot;
    std::vector<int32_t> dayOrder;
    PairIds roundBjs;
    std::string spareDay;
    for (const RowRecord& row : rows) {
      if (row.round == kEmptyText) continue;
      const int32_t slot = roundSlot.get(row.round, [&] {
        allRounds.push_back(texts.str(row.round));
        bjsOfSlot.emplace_back();
        dayOfSlot.emplace_back();
        return static_cast<int32_t>(bjsOfSlot.size() - 1);
      });
      // The pair table lets a BJ into a round's list once, in the order of first appearance.
      if (row.group != kEmptyText && roundBjs.idOf(static_cast<uint32_t>(slot), static_cast<uint32_t>(row.group)).second)
        bjsOfSlot[static_cast<size_t>(slot)].push_back(row.group);
      if (!row.timestamp) continue;
      std::string& date = dayOfSlot[static_cast<size_t>(slot)];
      // A time that starts with the round's day has that day, whatever
      // follows: most rows of a round, which need no reading.
      if (!date.empty() && text::sameText(row.timestamp->substr(0, date.size()), date)) continue;
      const std::string_view day = timestampDay(*row.timestamp, spareDay);
      if (day.empty()) continue;
      if (date.empty()) dayOrder.push_back(slot);
      // Fixed-width days compare as text in date order: after "2024-03-09", a row of "2024-03-02"
      // replaces it. The round's place in dayOrder stays that of its first day.
      if (date.empty() || text::compareText(day, date) < 0) date = day;
    }
    // A round without a BJ still gets an empty list, whereas roundDates below holds only rounds
    // that showed a day.
    for (size_t slot = 0; slot < allRounds.size(); ++slot) {
      auto& bjs = fi.roundBjs[allRounds[slot]];
      for (int32_t bj : bjsOfSlot[slot]) bjs.push_back(texts.str(bj));
    }
    for (int32_t slot : dayOrder) fi.roundDates[allRounds[static_cast<size_t>(slot)]] = dayOfSlot[static_cast<size_t>(slot)];
  }
  fi.rounds = orderRounds(allRounds);

  std::vector<std::string> excluded;
  // Blank names and representatives are passed over, so a representative cannot be excluded by
  // name.
  for (const auto& name : options.exclude) {
    const std::string n = text::jsTrim(name);
    if (!n.empty() && !isRepresentative(n)) addUnique(excluded, n);
  }
  // One pass over the rows of the chosen rounds: tallies per BJ (first seen
  // first; the excluded names last when not seen), and the rows counted,
  // which leave out the excluded BJs.
  std::vector<uint32_t> counted;
  counted.reserve(rows.size());
  {
    PerText<int8_t> chosen(texts, -1);
    PerText<int8_t> isExcluded(texts, -1);
    PerText<int32_t> tallySlot(texts, -1);
    std::vector<std::pair<int32_t, UnitTally>> tallies;
    // The reference points into a vector and is good only until a call with a new name makes it
    // grow.
    auto tallyOf = [&](int32_t name) -> UnitTally& {
      const int32_t slot = tallySlot.get(name, [&] {
        tallies.emplace_back(name, UnitTally{});
        return static_cast<int32_t>(tallies.size() - 1);
      });
      return tallies[static_cast<size_t>(slot)].second;
    };
    // Without rounds in the file the selection is ignored; applying it would drop the rows for
    // having no round. With rounds, an empty selection leaves no row.
    const bool pickRounds = options.rounds && !fi.rounds.empty();
    for (size_t i = 0; i < rows.size(); ++i) {
      const RowRecord& row = rows[i];
      if (pickRounds && chosen.get(row.round, [&] {
            return static_cast<int8_t>(contains(*options.rounds, texts.str(row.round)) ? 1 : 0);
          }) == 0)
        continue;
      // Unassigned rows are counted but belong to no performer.
      if (row.group == kEmptyText) {
        counted.push_back(static_cast<uint32_t>(i));
        continue;
      }
      // Tallied before the exclusion test, so an excluded BJ keeps its count and units in
      // performers although its rows are left out of the totals.
      if (!isRepresentativeId(row.group)) {
        UnitTally& t = tallyOf(row.group);
        t.count += 1;
        t.units += row.amount;
      }
      // A row marked representative is counted even when its name is excluded.
      if (!row.representative && isExcluded.get(row.group, [&] {
            return static_cast<int8_t>(contains(excluded, texts.str(row.group)) ? 1 : 0);
          }) == 1)
        continue;
      counted.push_back(static_cast<uint32_t>(i));
    }
    // Gives excluded names without a row in the chosen rounds a tally of zero, so they are listed
    // too.
    for (const auto& n : excluded) tallyOf(texts.idOf(n));
    for (const auto& [name, t] : tallies) fi.performers.push_back({texts.str(name), t.count, t.units});
    std::stable_sort(fi.performers.begin(), fi.performers.end(), [](const Performer& a, const Performer& b) {
      if (a.units != b.units) return a.units > b.units;
      return text::koCompare(a.name, b.name) < 0;
    });
    // The sort moved performers, not tallies, so the slots still lead to the right tally.
    for (const auto& n : excluded) fi.excluded[n] = tallyOf(texts.idOf(n));
  }

  fi.result = aggregateRecords(texts, rows, counted, options.includeRepresentative, options.includeUnassigned,
                               [&](std::string_view name) { return isRepresentative(std::string(name)); },
                               options.withNotes);

  {
    // Rows without a BJ are totalled under this name instead of an empty one.
    const int32_t unassigned = texts.idOf(kUnassignedGroup);
    // Totals per source, per BJ and source, per BJ and donor site, each in
    // first-seen order.
    std::vector<SourceTotal> sourceTotals;
    std::vector<int32_t> sourceOrder;
    PerText<int32_t> sourceSlot(texts, -1);
    struct BjTotals {
      int32_t bj = kEmptyText;
      std::vector<std::pair<int32_t, SourceTotal>> bySource;
    };
    std::vector<BjTotals> bjTotals;
    PerText<int32_t> bjSlot(texts, -1);
    PerText<int32_t> siteOf(texts, -1);
    PairIds bjSites;
    std::vector<std::pair<std::pair<int32_t, int32_t>, UnitTally>> siteTallies;  // (BJ, site) → tally
    for (const uint32_t i : counted) {
      const RowRecord& row = rows[i];
      const int32_t bj = row.group == kEmptyText ? unassigned : row.group;
      // Source totals add each amount but count only those above zero: 100, -100 and 50 give
      // amount 50 and count 2. The site and merged tallies below count each row.
      const int64_t positive = row.amount > 0 ? 1 : 0;
      fi.totalUnits += row.amount;
      const int32_t s = sourceSlot.get(row.source, [&] {
        sourceTotals.emplace_back();
        sourceOrder.push_back(row.source);
        return static_cast<int32_t>(sourceTotals.size() - 1);
      });
      const int32_t b = bjSlot.get(bj, [&] {
        bjTotals.push_back({bj, {}});
        return static_cast<int32_t>(bjTotals.size() - 1);
      });
      auto& perBj = bjTotals[static_cast<size_t>(b)].bySource;
      auto at = std::find_if(perBj.begin(), perBj.end(), [&](const auto& p) { return p.first == row.source; });
      if (at == perBj.end()) at = perBj.insert(perBj.end(), {row.source, SourceTotal{}});
      // Both pointers are taken after their lists have grown for this row, so the additions land
      // in the stored totals.
      for (SourceTotal* t : {&sourceTotals[static_cast<size_t>(s)], &at->second}) {
        t->amount += row.amount;
        t->amount2 += row.amount2;
        t->count += positive;
      }
      // The site is worked out once per donor id; donors without one are left out of the site
      // tallies.
      const int32_t site = siteOf.get(row.subjectId, [&] {
        const std::string code = siteOfDonorId(texts.text(row.subjectId));
        return code.empty() ? kEmptyText : texts.idOf(code);
      });
      if (site != kEmptyText) {
        const auto [slot, isNew] = bjSites.idOf(static_cast<uint32_t>(bj), static_cast<uint32_t>(site));
        if (isNew) siteTallies.push_back({{bj, site}, UnitTally{}});
        UnitTally& t = siteTallies[static_cast<size_t>(slot)].second;
        t.units += row.amount;
        t.count += 1;
      }
      // Filed under the new name with the former ones listed. Only counted rows get here, so an
      // alias whose rows were all left out does not appear.
      if (formerNames[i] != kEmptyText) {
        auto& m = fi.merged[texts.str(row.group)];
        addUnique(m.names, texts.str(formerNames[i]));
        m.count += 1;
        m.units += row.amount;
      }
    }
    for (size_t s = 0; s < sourceOrder.size(); ++s) fi.sourceTotals[texts.str(sourceOrder[s])] = sourceTotals[s];
    for (const auto& t : bjTotals) {
      auto& sources = fi.groupSources[texts.str(t.bj)];
      for (const auto& [source, total] : t.bySource) sources[texts.str(source)] = total;
    }
    for (const auto& [pair, tally] : siteTallies) fi.groupSites[texts.str(pair.first)][texts.str(pair.second)] = tally;
  }
  // Rows left after round choice and exclusion, unlike readCount, which was taken before both.
  fi.rowCount = static_cast<int64_t>(counted.size());
  // The row list follows counted, so it matches the totals above. With onlyRoundTotals set,
  // withRawCells has no effect.
  if (options.withRows) {
    fi.rows.reserve(counted.size());
    for (uint32_t i : counted)
      fi.rows.push_back(options.onlyRoundTotals ? roundTotalsRow(read, rows[i])
                                                : wholeRow(read, rows[i], table, options.withRawCells));
  }
  return fi;
}

}  // namespace tb::import
