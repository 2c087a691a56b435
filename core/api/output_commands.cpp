#include "core/api/api.h"

namespace tb::api {

void addOutputCommands(std::vector<Command>& out) { (void)out; }

}  // namespace tb::api
