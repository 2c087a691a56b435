/*
 * Settles donation files from the command line and prints the engine's JSON on stdout. Arguments
 * are parsed first, the state and the files are then read together, the state must have
 * calculation switched on, and only after that does engine.settle run: as one indented reply, or
 * streamed when the computed rows are asked for. Exit code 2 stands for a wrong command line and 1
 * for a step that failed, with the message on stderr.
 */
#include <iostream>
#include <vector>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"
#include "cli/picked_files.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird settle --state 설정.json [--rounds 회차1,회차2] [--exclude 이름,...] [--today YYYY-MM-DD] [--rows] 파일...\n"
    "정산 설정으로 후원 파일을 정산해 {payout, rounds, withholding, summary}를 JSON으로 보여 줘요.\n"
    "summary는 가져온 파일과 BJ별 건수·합계예요. --rows 를 주면 해석 결과 전체(computed, 후원 한 건에 한 줄)를\n"
    "만들어지는 대로 덧붙여 써요.\n";

// Said instead of an empty settlement: the engine settles nothing while
// calculation is off, and a state file without "enabled" has it off.
constexpr const char* kCalculationOff =
    "정산 설정에서 정산 계산이 꺼져 있어서 정산하지 않았어요. 설정 파일에 \"enabled\": true 가 없거나 false예요. "
    "정산 화면에서 정산 계산을 켠 뒤 설정을 다시 저장하거나, 설정 파일에 \"enabled\": true 를 넣어 주세요.\n";

// The state text goes through the engine instead of being searched here. A state the engine
// refuses also counts as off, and its error is dropped, so the caller then prints kCalculationOff.
bool calculationOn(const std::string& stateText) {
  std::vector<uint8_t> ignored;
  auto state = callCore("engine.state", Json{{"text", stateText}}, {}, ignored, "");
  return state && state->value("enabled", false);
}

}  // namespace

int runSettle(const Args& args) {
  std::string statePath, today;
  bool withRows = false;
  Json extra = Json::object();
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value it returns, so the loop doesn't take that value for a file. Null
    // means the option was the last argument.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--rows") {
      withRows = true;
    } else if (a == "--state" || a == "--rounds" || a == "--exclude" || a == "--today") {
      const std::string* v = value();
      if (!v) {
        std::cerr << a << " 뒤에 값이 필요해요.\n" << kUsage;
        return 2;
      }
      if (a == "--state") statePath = *v;
      if (a == "--rounds") extra["rounds"] = splitList(*v);
      if (a == "--exclude") extra["exclude"] = splitList(*v);
      if (a == "--today") today = *v;
    } else {
      files.push_back(a);
    }
  }
  if (statePath.empty() || files.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  auto picked = readSeasonInputs(statePath, files);
  if (!picked) {
    std::cerr << picked.error() << "\n";
    return 1;
  }
  if (!calculationOn(picked->state)) {
    std::cerr << statePath << ": " << kCalculationOff;
    return 1;
  }
  Json include = withRows ? Json{"summary", "computed"} : Json{"summary"};
  Json callArgs = seasonCallArgs(*picked, today);
  callArgs["include"] = include;
  // Holds just the options that were given, so an absent --rounds or --exclude adds no key to the
  // call.
  for (const auto& [k, v] : extra.items()) callArgs[k] = v;
  std::vector<uint8_t> out;
  if (!withRows) {
    auto settled = callCore("engine.settle", callArgs, picked->input, out, "정산하지 못했어요.");
    if (!settled) {
      std::cerr << settled.error() << "\n";
      return 1;
    }
    std::cout << settled->dump(2) << "\n";
    return 0;
  }
  auto streamed = printStreamed("engine.settle", callArgs, picked->input);
  if (!streamed) {
    std::cerr << streamed.error() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tb::cli
