// Text placed into the statement pages: every inserted text escaped, numbers
// written the way the pages show them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::outputs {

// & < > " ' become character entities.
std::string htmlEscape(std::string_view text);
// "1,234,567원", negatives with a minus sign.
std::string pageWon(int64_t krw);
// At most two decimals and "%": 60 → "60%", 33.333 → "33.33%".
std::string pagePercent(double pct);

}  // namespace tb::outputs
