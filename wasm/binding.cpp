// The module's whole surface: call a core command with JSON and bytes, and
// take the bytes of the last answer. Both views live until releaseOutput.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/api/api.h"

namespace {

std::vector<uint8_t> lastBytes;
std::string lastReply;

// The reply's JSON text as a view of its bytes: JavaScript decodes it in one
// call (a std::string result would be scanned byte by byte first).
emscripten::val callCommand(const std::string& command, const std::string& args, uintptr_t inputPtr,
                            size_t inputLen) {
  std::span<const uint8_t> input(reinterpret_cast<const uint8_t*>(inputPtr), inputLen);
  lastReply = tb::api::call(command, args, input, lastBytes);
  return emscripten::val(
      emscripten::typed_memory_view(lastReply.size(), reinterpret_cast<const uint8_t*>(lastReply.data())));
}

emscripten::val outputBytes() {
  return emscripten::val(emscripten::typed_memory_view(lastBytes.size(), lastBytes.data()));
}

void releaseOutput() {
  std::vector<uint8_t>().swap(lastBytes);
  std::string().swap(lastReply);
}

}  // namespace

EMSCRIPTEN_BINDINGS(tallybird) {
  emscripten::function("callCommand", &callCommand);
  emscripten::function("outputBytes", &outputBytes);
  emscripten::function("releaseOutput", &releaseOutput);
}
