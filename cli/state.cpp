#include <iostream>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"

namespace tb::cli {

int runState(const Args& args) {
  if (args.size() != 1 || args[0] == "--help") {
    std::cerr << "사용법: tallybird state 설정파일.json\n저장된 정산 설정을 읽어 정리된 모양(v2)으로 보여 줘요.\n";
    return args.size() == 1 ? 0 : 2;
  }
  auto bytes = readWholeFile(args[0]);
  if (!bytes) {
    std::cerr << bytes.error() << "\n";
    return 1;
  }
  std::string text(bytes->begin(), bytes->end());
  return printEngineCall("engine.state", Json{{"text", text}});
}

}  // namespace tb::cli
