/*
 * Builds the smallest inputs the engine tests need and finds entries in their results. Fields that
 * are not set here keep their defaults, so a test changes just what it is about.
 */
#include "tests/engine/engine_fixture.h"

namespace tb::engine::testing {

tb::import::Group group(const std::string& name, int64_t units, int64_t count, SourceTotals sources) {
  tb::import::Group g;
  g.name = name;
  g.totalAmount = units;
  g.count = count;
  g.bySource = std::move(sources);
  return g;
}

SourceTotals sources(std::initializer_list<std::tuple<const char*, int64_t, int64_t>> list) {
  SourceTotals out;
  // The middle field of the total is set to 0, and a repeated name overwrites the earlier entry.
  for (const auto& [name, units, count] : list) out[name] = SourceTotal{units, 0, count};
  return out;
}

SettlementConfig config(double unitKrw, std::optional<Bp> rate) {
  SettlementConfig c;
  c.unitKrw = unitKrw;
  // An empty rate leaves the default rate unset, which differs from a rate of 0.
  c.defaultRateBp = rate;
  return c;
}

const PayoutRow& row(const SettlementResult& r, const std::string& name) {
  for (const auto& row : r.rows)
    if (row.name == name) return row;
  // A reference cannot stand for "not found", and GoogleTest reports the exception as a failed
  // test.
  throw std::runtime_error("no row " + name);
}

const Recipient* recipient(const SettlementResult& r, const std::string& name) {
  for (const auto& x : r.recipients)
    if (x.name == name) return &x;
  return nullptr;
}

std::vector<std::string> checkTypes(const SettlementResult& r) {
  std::vector<std::string> out;
  for (const auto& c : r.checks) out.push_back(c.type);
  return out;
}

bool hasNote(const std::vector<std::string>& notes, const std::string& text) {
  for (const auto& n : notes)
    if (n == text) return true;
  return false;
}

}  // namespace tb::engine::testing
