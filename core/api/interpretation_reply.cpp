/*
 * Puts a file interpretation into reply text in one of two shapes: whole, or with row notes and
 * unassigned donations kept apart as column lists. writeInterpretation chooses by its lists and
 * sink arguments, while pagedInterpretation starts from text already written without the lists.
 * Both shapes rely on ListSpots, the offsets where "[]" stands in for a list.
 */
#include "core/api/interpretation_reply.h"

namespace tb::api {

using namespace tb::import;

void writeInterpretation(std::string& out, ReplyLists* lists, const FileInterpretation& fi,
                         const std::vector<std::string>& at, const TextSink* sink) {
  if (!lists || sink) {
    writeJson(out, fi, nullptr, sink);
    return;
  }
  ListSpots spots;
  // ReplyLists later cuts the finished value at these offsets, so text added ahead of them
  // afterwards would make them wrong.
  writeJson(out, fi, &spots);
  auto under = [&](std::initializer_list<std::string> keys) {
    std::vector<std::string> path = at;
    path.insert(path.end(), keys);
    return path;
  };
  lists->add<Issue>(under({"result", "issues"}), spots.issues, fi.result.issues,
                    {{"rowIndex", &Issue::rowIndex},
                     {"type", &Issue::type},
                     {"group", &Issue::group},
                     {"subject", &Issue::subject},
                     {"amount", &Issue::amount},
                     {"note", &Issue::note}});
  lists->add<UnassignedEntry>(under({"unassigned"}), spots.unassigned, fi.unassigned,
                              {{"key", &UnassignedEntry::key, true},
                               {"round", &UnassignedEntry::round},
                               {"time", &UnassignedEntry::time, true},
                               {"nick", &UnassignedEntry::nick},
                               {"amount", &UnassignedEntry::amount},
                               {"source", &UnassignedEntry::source},
                               {"assignedTo", &UnassignedEntry::assignedTo}});
}

std::string pagedInterpretation(std::string paged, const ListSpots& spots, const std::vector<UnassignedEntry>& unassigned,
                                size_t page) {
  std::string first;
  writeUnassigned(first, unassigned, 0, page);
  paged.replace(spots.unassigned, 2, first);
  // Lands just before the closing brace and counts the full list: with 1200 entries and a page of
  // 50, 50 are written and the total reads 1200.
  paged.insert(paged.size() - 1, ",\"unassignedTotal\":" + std::to_string(unassigned.size()));
  return paged;
}

}  // namespace tb::api
