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

// The interpretation as a screen of a large season asks for it: without its
// row notes and with only the first `page` donations without a BJ, plus
// "unassignedTotal" (the rest is asked for by offset). `paged` is the
// interpretation written with `spots` (both lists left out).
std::string pagedInterpretation(std::string paged, const import::ListSpots& spots,
                                const std::vector<import::UnassignedEntry>& unassigned, size_t page);

}  // namespace tb::api
