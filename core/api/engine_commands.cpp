#include "core/api/api.h"

namespace tb::api {

void addEngineCommands(std::vector<Command>& out) { (void)out; }

}  // namespace tb::api
