// tallybird: the command-line face of the core.
#include <cstring>
#include <iostream>
#include <map>

#include "cli/commands.h"

namespace {

// Written by hand apart from the table in main, so a new command needs an entry in both.
const char* kHelp =
    "사용법: tallybird <명령> [옵션] [파일...]\n"
    "\n"
    "명령:\n"
    "  inspect   후원 파일을 읽고 칸 역할과 BJ별 집계를 JSON으로 보여 줘요\n"
    "  settle    정산 설정(JSON)으로 정산 결과를 JSON으로 보여 줘요\n"
    "  export    정산 묶음(ZIP)을 만들어요\n"
    "  state     저장된 정산 설정을 읽어 정리된 모양으로 보여 줘요\n"
    "  calendar  다음 지급일의 캘린더 일정(.ics)을 보여 줘요\n"
    "  profit    확정 시즌의 이익과 회사 순영업이익을 JSON으로 보여 줘요\n"
    "  settings  비밀번호로 잠근 설정 파일을 풀거나 만들어요\n"
    "  share     확인용 페이지를 엔터코드로 잠근 링크 한 줄을 만들어요\n"
    "  serve     웹사이트를 띄워요 (기본 http://127.0.0.1:8787)\n"
    "\n"
    "명령마다 --help 로 자세한 옵션을 볼 수 있어요.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tb::cli;
  // Tested before argv[1] is used anywhere else. No arguments at all prints the same help but
  // exits 2, while asking for it exits 0.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    std::cout << kHelp;
    return argc < 2 ? 2 : 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::cout << "tallybird 0.1.0\n";
    return 0;
  }
  // Keyed by std::string so that find compares the text of argv[1], not its pointer.
  const std::map<std::string, int (*)(const Args&)> commands = {
      {"inspect", runInspect}, {"settle", runSettle},     {"export", runExport},
      {"state", runState},     {"calendar", runCalendar}, {"serve", runServe},
      {"profit", runProfit},   {"settings", runSettings}, {"share", runShare},
  };
  auto it = commands.find(argv[1]);
  if (it == commands.end()) {
    std::cerr << "알 수 없는 명령이에요: " << argv[1] << "\n\n" << kHelp;
    return 2;
  }
  // Skips the program and command names. With just a command, argc is 2, both ends of the range
  // meet and the subcommand gets an empty list.
  return it->second(Args(argv + 2, argv + argc));
}
