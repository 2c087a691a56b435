#include <iostream>
#include <vector>

#include "cli/commands.h"
#include "cli/io.h"
#include "cli/picked_files.h"
#include "cli/engine_reply.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird settle --state 설정.json [--rounds 회차1,회차2] [--exclude 이름,...] [--today YYYY-MM-DD] 파일...\n"
    "정산 설정으로 후원 파일을 정산해 {imported, computed, payout, rounds, withholding}을 JSON으로 보여 줘요.\n";

}  // namespace

int runSettle(const Args& args) {
  std::string statePath, today;
  Json extra = Json::object();
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--state" || a == "--rounds" || a == "--exclude" || a == "--today") {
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
  Json callArgs{{"files", picked->files},
                {"state", picked->state},
                {"today", today.empty() ? localToday() : today}};
  for (const auto& [k, v] : extra.items()) callArgs[k] = v;
  std::vector<uint8_t> out;
  auto settled = callCore("engine.settle", callArgs, picked->input, out, "정산하지 못했어요.");
  if (!settled) {
    std::cerr << settled.error() << "\n";
    return 1;
  }
  std::cout << settled->dump(2) << "\n";
  return 0;
}

}  // namespace tb::cli
