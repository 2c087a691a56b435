// Parsing JSON into the ordered value without the ordered map's search per
// key, which makes an object of n keys cost n² (a header row of a million
// columns, or a reply listing them). A repeated key keeps its first place
// and takes the later value, as the usual parse does.
#pragma once
#include <string_view>

#include "core/base/json.h"

namespace tb {

// Like Json::parse(text, nullptr, false): a discarded value when the text
// is not JSON.
Json parseJson(std::string_view text);

}  // namespace tb
