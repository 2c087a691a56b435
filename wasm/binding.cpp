// The module's whole surface: call a core command with JSON and bytes, and
// take the bytes of the last answer. Both views live until releaseOutput.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/api/api.h"

namespace {

std::vector<uint8_t> lastBytes;
std::string lastReply;
tb::api::ReplyLists lastLists;
// The cells replyLists() showed as numbers, kept until releaseOutput.
std::vector<std::vector<double>> listCells;

// The reply's JSON text as a view of its bytes: JavaScript decodes it in one
// call (a std::string result would be scanned byte by byte first).
emscripten::val callCommand(const std::string& command, const std::string& args, uintptr_t inputPtr,
                            size_t inputLen) {
  std::span<const uint8_t> input(reinterpret_cast<const uint8_t*>(inputPtr), inputLen);
  lastReply = tb::api::call(command, args, input, lastBytes, &lastLists);
  return emscripten::val(
      emscripten::typed_memory_view(lastReply.size(), reinterpret_cast<const uint8_t*>(lastReply.data())));
}

emscripten::val outputBytes() {
  return emscripten::val(emscripten::typed_memory_view(lastBytes.size(), lastBytes.data()));
}

// The lists the reply left out (its "lists" says which): [texts' UTF-8
// bytes, where each text ends in UTF-16 units, then each list's cells].
emscripten::val replyLists() {
  const std::string& texts = lastLists.textBytes();
  const std::vector<uint32_t>& ends = lastLists.textEnds();
  listCells.clear();
  for (size_t i = 0; i < lastLists.lists().size(); ++i) listCells.push_back(lastLists.cellsOf(i));
  emscripten::val out = emscripten::val::array();
  out.call<void>("push", emscripten::val(emscripten::typed_memory_view(
                             texts.size(), reinterpret_cast<const uint8_t*>(texts.data()))));
  out.call<void>("push", emscripten::val(emscripten::typed_memory_view(ends.size(), ends.data())));
  for (const auto& cells : listCells)
    out.call<void>("push", emscripten::val(emscripten::typed_memory_view(cells.size(), cells.data())));
  return out;
}

void releaseOutput() {
  std::vector<uint8_t>().swap(lastBytes);
  std::string().swap(lastReply);
  lastLists = tb::api::ReplyLists();
  listCells.clear();
}

}  // namespace

EMSCRIPTEN_BINDINGS(tallybird) {
  emscripten::function("callCommand", &callCommand);
  emscripten::function("outputBytes", &outputBytes);
  emscripten::function("replyLists", &replyLists);
  emscripten::function("releaseOutput", &releaseOutput);
}
