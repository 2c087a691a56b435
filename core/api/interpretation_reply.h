// The file interpretation in a reply, shared by the import and engine
// commands: written as JSON text with its two long lists (row notes and
// unassigned donations) handed over apart, or in place to a sink.
#pragma once
#include <string>
#include <vector>

#include "core/api/reply_lists.h"
#include "core/import/reply_json.h"
#include "core/import/types.h"

namespace tb::api {

// `at` is where the interpretation stands in the reply value. Without lists
// or with a sink, the lists are written in place.
void writeInterpretation(std::string& out, ReplyLists* lists, const import::FileInterpretation& fi,
                         const std::vector<std::string>& at, const import::TextSink* sink);

}  // namespace tb::api
