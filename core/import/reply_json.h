// The import replies written straight to JSON text: the same bytes as
// dumping toJson(...), without building the document first. A season's
// reply holds tens of thousands of rows, donors, issues and unassigned
// entries, and the document would cost more than reading the files.
#pragma once
#include <functional>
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

// Takes a long reply's text in pieces as it is written (the CLI prints them).
using TextSink = std::function<void(std::string_view)>;

// With spots, `unassigned` and `result.issues` are left out as above. With a
// sink, out is handed to it and emptied between records once it has grown
// past a block, and every row starts a line of its own, so a listing of a
// whole season is never held at once and can be read line by line.
void writeJson(std::string& out, const FileInterpretation& fi, ListSpots* spots = nullptr,
               const TextSink* sink = nullptr);

// Donations without a BJ from `first`, at most `count` of them, as a JSON list
// written as the whole reply writes it.
void writeUnassigned(std::string& out, const std::vector<UnassignedEntry>& all, size_t first, size_t count);

// One JSON string as the JSON library writes it (UTF-8 kept, controls
// escaped); text that is not UTF-8 fails the same way the library does.
void writeJsonString(std::string& out, std::string_view text);

}  // namespace tb::import
