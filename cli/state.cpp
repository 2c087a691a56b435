/*
 * Reads one saved state file, passes its text to engine.state and prints the reply; a lone --help
 * shows the usage with exit code 0, a wrong argument count with 2.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"
#include "cli/picked_files.h"

namespace tb::cli {

int runState(const Args& args) {
  if (args.size() != 1 || args[0] == "--help") {
    std::cerr << "사용법: tallybird state 설정파일.json\n저장된 정산 설정을 읽어 정리된 모양(v2)으로 보여 줘요.\n";
    return args.size() == 1 ? 0 : 2;
  }
  auto text = readStateFile(args[0]);
  if (!text) {
    std::cerr << text.error() << "\n";
    return 1;
  }
  return printEngineCall("engine.state", Json{{"text", std::move(text.value())}});
}

}  // namespace tb::cli
