// The stored payout state read from arbitrary text: never crashes, and what
// it reads writes back to a state that reads the same again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/engine/payout_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tb::engine::stateFileProblem(text);
  const std::string once = tb::engine::serializeState(tb::engine::readState(text));
  const std::string twice = tb::engine::serializeState(tb::engine::readState(std::string_view(once)));
  if (once != twice) std::abort();
  return 0;
}
