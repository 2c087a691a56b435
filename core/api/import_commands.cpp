#include "core/api/api.h"

namespace tb::api {

void addImportCommands(std::vector<Command>& out) { (void)out; }

}  // namespace tb::api
