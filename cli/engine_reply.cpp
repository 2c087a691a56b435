#include "cli/engine_reply.h"

#include <iostream>
#include <vector>

#include "core/api/api.h"

namespace tb::cli {

int printEngineCall(const std::string& command, const Json& args, const std::string& asTextField) {
  std::vector<uint8_t> bytes;
  std::string reply = tb::api::call(command, args.dump(), {}, bytes);
  Json j = Json::parse(reply, nullptr, false);
  if (j.is_discarded() || !j.value("ok", false)) {
    std::cerr << (j.is_object() && j.contains("error") ? j["error"].get<std::string>() : reply) << "\n";
    return 1;
  }
  const Json& value = j["value"];
  if (!asTextField.empty() && value.contains(asTextField) && value[asTextField].is_string())
    std::cout << value[asTextField].get<std::string>();
  else
    std::cout << value.dump(2) << "\n";
  return 0;
}

}  // namespace tb::cli
