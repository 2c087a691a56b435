// The JSON value used across the core: keys keep their insertion order, so
// stored forms (for example "v" first in a payout state) come out as written.
#pragma once
#include <nlohmann/json.hpp>

namespace tb {
using Json = nlohmann::ordered_json;
}
