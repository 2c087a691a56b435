/*
 * Prints the calendar text the core's engine.calendar command makes from a saved payout state,
 * after the options are parsed and the state file has been read and checked.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"
#include "cli/picked_files.h"

namespace tb::cli {

int runCalendar(const Args& args) {
  std::string statePath, today;
  bool help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --state with no value matches no branch, so statePath stays empty and the usage
    // text follows with exit 2.
    if (args[i] == "--state" && i + 1 < args.size()) statePath = args[++i];
    else if (args[i] == "--today" && i + 1 < args.size()) today = args[++i];
    else if (args[i] == "--help") help = true;
  }
  if (help || statePath.empty()) {
    std::cerr << "사용법: tallybird calendar --state 설정.json [--today YYYY-MM-DD]\n"
                 "정산 예정일(또는 지급 주기)의 캘린더 파일(.ics)을 보여 줘요.\n";
    return help ? 0 : 2;
  }
  auto stateText = readStateFile(statePath);
  if (!stateText) {
    std::cerr << stateText.error() << "\n";
    return 1;
  }
  Json callArgs{{"state", std::move(stateText.value())}};
  // "now" is sent only when the day comes from the clock.
  if (today.empty()) {
    callArgs["today"] = localToday();
    callArgs["now"] = utcStamp();
  } else {
    callArgs["today"] = today;
  }
  return printEngineCall("engine.calendar", callArgs, "text");
}

}  // namespace tb::cli
