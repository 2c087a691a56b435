// Small builders for hand-made groups, configs and lookups in results.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <tuple>

#include "core/engine/compute.h"
#include "core/engine/source_fees.h"

namespace tb::engine::testing {

// Sets no donors; tests that need donor ids add them to the result.
tb::import::Group group(const std::string& name, int64_t units, int64_t count = 1, SourceTotals sources = {});
SourceTotals sources(std::initializer_list<std::tuple<const char*, int64_t, int64_t>> list);
SettlementConfig config(double unitKrw, std::optional<Bp> rate);
// Throws when the name is missing. The reference points into r, which must outlive it.
const PayoutRow& row(const SettlementResult& r, const std::string& name);
// Returns null when the name is missing, so assert before dereferencing. The pointer lives as long
// as r.
const Recipient* recipient(const SettlementResult& r, const std::string& name);
std::vector<std::string> checkTypes(const SettlementResult& r);
bool hasNote(const std::vector<std::string>& notes, const std::string& text);

}  // namespace tb::engine::testing
