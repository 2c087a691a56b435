#include "core/import/interpret.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/import/aggregate.h"
#include "core/import/donor_site.h"
#include "core/import/names.h"
#include "core/import/roles.h"
#include "core/import/rounds.h"
#include "core/import/rows.h"
#include "core/text/pattern.h"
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
std::optional<std::string> plainTimestamp(std::string_view s) {
  auto digits = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
      if (!isDigit(s[i])) return false;
    return true;
  };
  if (s.size() < 10 || !digits(0, 4) || s[4] != '-' || !digits(5, 2) || s[7] != '-' || !digits(8, 2)) return std::nullopt;
  std::string out(s.substr(0, 10));
  if (s.size() == 10) return out + " 00:00:00";
  if (s[10] != ' ' || s.size() < 16 || !digits(11, 2) || s[13] != ':' || !digits(14, 2)) return std::nullopt;
  if (s.size() == 16) return out + " " + std::string(s.substr(11, 5)) + ":00";
  if (s.size() == 19 && s[16] == ':' && digits(17, 2)) return out + " " + std::string(s.substr(11, 8));
  return std::nullopt;
}

}  // namespace

std::string normaliseTimestamp(std::string_view s) {
  if (auto fast = plainTimestamp(s)) return *fast;
  static const text::Pattern kStamp(
      "(\\d{4})\\s*[-./년]\\s*(\\d{1,2})\\s*[-./월]\\s*(\\d{1,2})(?:\\D+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?");
  auto m = kStamp.exec(s);
  if (!m) return "";
  const auto& g = *m;
  auto part = [&](size_t i) { return i < g.size() && !g[i].empty() ? two(g[i]) : std::string("00"); };
  return g[1] + "-" + two(g[2]) + "-" + two(g[3]) + " " + part(4) + ":" + part(5) + ":" + part(6);
}

InterpretOptions interpretOptionsFromJson(const Json& c) {
  InterpretOptions o;
  if (!c.is_object()) return o;
  auto texts = [](const Json& j) {
    std::vector<std::string> out;
    if (j.is_array())
      for (const auto& v : j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
  };
  if (c.contains("includeRepresentative") && c["includeRepresentative"].is_boolean())
    o.includeRepresentative = c["includeRepresentative"].get<bool>();
  if (c.contains("includeUnassigned") && c["includeUnassigned"].is_boolean())
    o.includeUnassigned = c["includeUnassigned"].get<bool>();
  if (c.contains("rounds") && c["rounds"].is_array()) o.rounds = texts(c["rounds"]);
  if (c.contains("excluded")) o.exclude = texts(c["excluded"]);
  if (c.contains("exclude")) o.exclude = texts(c["exclude"]);
  if (c.contains("representatives")) o.representatives = texts(c["representatives"]);
  if (c.contains("mapping") && c["mapping"].is_object()) o.mapping = mappingFromJson(c["mapping"]);
  if (c.contains("assignments") && c["assignments"].is_object())
    for (const auto& [k, v] : c["assignments"].items())
      if (v.is_string()) o.assign[k] = v.get<std::string>();
  return o;
}

FileInterpretation interpret(std::string_view csvText, const InterpretOptions& options) {
  return interpret(parseDonationCsv(csvText), options);
}

FileInterpretation interpret(const Table& table, const InterpretOptions& options) {
  FileInterpretation fi;
  if (!table.empty())
    for (const auto& h : table[0]) fi.headers.push_back(text::jsTrim(h));
  fi.mapping = options.mapping ? *options.mapping : detectRoles(fi.headers);

  ReadRows read = readRows(table, fi.mapping, {options.representatives, options.platform, options.withRows});
  fi.contribution = read.contribution;
  fi.unitKrw = read.unitKrw;
  fi.streamDonate = read.streamDonate;
  fi.readCount = static_cast<int64_t>(read.rows.size());
  fi.skipped = static_cast<int64_t>(read.refused.size());
  for (const auto& r : read.refused) {
    if (r.reason == "invalid-amount" || r.reason == "no-amount") ++fi.unread.bad;
    if (r.reason == "not-unit") ++fi.unread.notUnit;
  }
  std::vector<DonationRow> rows = std::move(read.rows);
  // Each row's round, read once.
  std::vector<std::string> rowRounds(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) rowRounds[i] = roundOf(rows[i]);

  // Unassigned donations get stable keys the operator's assignments refer to.
  std::unordered_map<std::string, int> keyCounts;
  for (size_t i = 0; i < rows.size(); ++i) {
    DonationRow& row = rows[i];
    if (!row.group.empty()) continue;
    const std::string& round = rowRounds[i];
    const std::string time = text::jsTrim(row.timestamp.value_or(""));
    std::string key = round + "|" + time + "|" + row.subjectId + "|" + std::to_string(row.amount);
    const int n = ++keyCounts[key];
    if (n >= 2) key += "#" + std::to_string(n);
    const std::string* assigned = options.assign.find(key);
    const std::string assignedTo = assigned ? text::jsTrim(*assigned) : std::string();
    if (!assignedTo.empty()) row.group = assignedTo;
    fi.unassigned.push_back({key, round, time, !row.subjectNick.empty() ? row.subjectNick : row.subjectId, row.amount,
                             row.source, assignedTo});
  }

  // Ranks are read before aliases move rows.
  {
    struct Tally {
      std::vector<std::pair<std::string, int>> labels;
    };
    OrderedMap<OrderedMap<Tally>> tallies;
    for (size_t i = 0; i < rows.size(); ++i) {
      const DonationRow& row = rows[i];
      if (row.rank.empty() || row.group.empty()) continue;
      auto& labels = tallies[rowRounds[i]][row.group].labels;
      auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& p) { return p.first == row.rank; });
      if (it == labels.end()) labels.emplace_back(row.rank, 1);
      else ++it->second;
    }
    for (const auto& [round, byName] : tallies)
      for (const auto& [name, t] : byName) {
        const auto* best = &t.labels.front();
        for (const auto& p : t.labels)
          if (p.second > best->second) best = &p;
        fi.fileRanks[round][name] = best->first;
      }
  }

  std::vector<std::string> representatives = read.representatives;
  for (const auto& row : rows)
    if (row.representative) addUnique(representatives, row.group);
  auto isRepresentative = [&](const std::string& name) { return isRepresentativeName(name, representatives); };

  const Aliases aliases = normaliseAliases(options.aliases);
  std::vector<std::string> formerNames(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    DonationRow& row = rows[i];
    if (row.group.empty()) continue;
    const std::string* target = aliases.find(row.group);
    if (!target || *target == row.group) continue;
    if (row.representative || isRepresentative(row.group) || isRepresentative(*target)) {
      fi.skippedAliases[row.group] = *target;
      continue;
    }
    formerNames[i] = row.group;
    row.group = *target;
  }

  std::vector<std::string> allRounds;
  {
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
      const DonationRow& row = rows[i];
      const std::string& r = rowRounds[i];
      if (r.empty()) continue;
      if (seen.insert(r).second) allRounds.push_back(r);
      auto& bjs = fi.roundBjs[r];
      if (!row.group.empty()) addUnique(bjs, row.group);
      const std::string stamp = normaliseTimestamp(row.timestamp ? std::string_view(*row.timestamp) : std::string_view());
      if (!stamp.empty()) {
        std::string& date = fi.roundDates[r];
        const std::string_view day = std::string_view(stamp).substr(0, 10);
        if (date.empty() || day < date) date = day;
      }
    }
  }
  fi.rounds = orderRounds(allRounds);

  std::vector<size_t> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (options.rounds && !fi.rounds.empty() && !contains(*options.rounds, rowRounds[i])) continue;
    kept.push_back(i);
  }

  std::vector<std::string> excluded;
  for (const auto& name : options.exclude) {
    const std::string n = text::jsTrim(name);
    if (!n.empty() && !isRepresentative(n)) addUnique(excluded, n);
  }
  {
    OrderedMap<UnitTally> tallies;
    for (size_t i : kept) {
      const auto& row = rows[i];
      if (row.group.empty() || isRepresentative(row.group)) continue;
      auto& t = tallies[row.group];
      t.count += 1;
      t.units += row.amount;
    }
    for (const auto& n : excluded) tallies[n];
    for (const auto& [name, t] : tallies) fi.performers.push_back({name, t.count, t.units});
    std::stable_sort(fi.performers.begin(), fi.performers.end(), [](const Performer& a, const Performer& b) {
      if (a.units != b.units) return a.units > b.units;
      return text::koCompare(a.name, b.name) < 0;
    });
    for (const auto& n : excluded) fi.excluded[n] = *tallies.find(n);
  }

  std::vector<DonationRow> counted;
  std::vector<std::string> countedFormer;
  counted.reserve(kept.size());
  for (size_t i : kept) {
    auto& row = rows[i];
    if (!row.representative && !row.group.empty() && contains(excluded, row.group)) continue;
    counted.push_back(std::move(row));
    countedFormer.push_back(formerNames[i]);
  }

  fi.result = aggregate(counted, {options.includeRepresentative, options.includeUnassigned, isRepresentative});

  for (size_t i = 0; i < counted.size(); ++i) {
    const auto& row = counted[i];
    const std::string bj = row.group.empty() ? std::string(kUnassignedGroup) : row.group;
    const int64_t positive = row.amount > 0 ? 1 : 0;
    fi.totalUnits += row.amount;
    for (SourceTotal* t : {&fi.sourceTotals[row.source], &fi.groupSources[bj][row.source]}) {
      t->amount += row.amount;
      t->amount2 += row.amount2;
      t->count += positive;
    }
    const std::string site = siteOfDonorId(row.subjectId);
    if (!site.empty()) {
      auto& t = fi.groupSites[bj][site];
      t.units += row.amount;
      t.count += 1;
    }
    if (!countedFormer[i].empty()) {
      auto& m = fi.merged[row.group];
      addUnique(m.names, countedFormer[i]);
      m.count += 1;
      m.units += row.amount;
    }
  }
  fi.rowCount = static_cast<int64_t>(counted.size());
  if (options.withRows) fi.rows = std::move(counted);
  return fi;
}

}  // namespace tb::import
