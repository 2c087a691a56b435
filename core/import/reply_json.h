// The import replies written straight to JSON text: the same bytes as
// dumping toJson(...), without building the document first. A season's
// reply holds tens of thousands of rows, donors, issues and unassigned
// entries, and the document would cost more than reading the files.
#pragma once
#include <string>
#include <string_view>

#include "core/import/types.h"

namespace tb::import {

void writeJson(std::string& out, const ImportResult& result);

// Where the interpretation's two long lists were left out: each was written
// as "[]" starting at the offset given, for the caller to hand over apart.
struct ListSpots {
  size_t unassigned = 0;
  size_t issues = 0;
};

// With spots, `unassigned` and `result.issues` are left out as above.
void writeJson(std::string& out, const FileInterpretation& fi, ListSpots* spots = nullptr);

// One JSON string as the JSON library writes it (UTF-8 kept, controls
// escaped); text that is not UTF-8 fails the same way the library does.
void writeJsonString(std::string& out, std::string_view text);

}  // namespace tb::import
