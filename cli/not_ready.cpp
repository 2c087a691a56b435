/*
 * Reports a named command as not ready on stderr and returns 2.
 */
#include <iostream>

#include "cli/commands.h"

namespace tb::cli {

int notReady(const std::string& name) {
  std::cerr << "'" << name << "' 명령은 아직 준비되지 않았어요.\n";
  return 2;
}

}  // namespace tb::cli
