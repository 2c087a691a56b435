/*
 * Loads the given files and asks the core for two calculations with the same arguments: the profit
 * first, then the operating result if the profit succeeded. Both answers are printed as one JSON
 * object, so standard output stays empty when either fails. The exit code is 2 for a misused
 * command line, 1 for a file or calculation that failed, and 0 for success or help.
 */
#include <iostream>

#include "cli/commands.h"
#include "cli/io.h"
#include "cli/engine_reply.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird profit --workspaces 작업공간.json [--state 설정.json] [--company 회사.json]\n"
    "확정한 시즌의 이익을 작업공간(채널)마다 모으고, 회사 고정비 · 직원 인건비 · 부가 수익으로\n"
    "순영업이익을 계산해 {profit, operating}을 JSON으로 보여 줘요. --state 는 지금 열린 작업공간의 정산 설정이에요.\n";

Result<std::string> readText(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return fail(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

Result<Json> callValue(const std::string& command, const Json& args) {
  std::vector<uint8_t> unused;
  return callCore(command, args, {}, unused, "계산하지 못했어요.");
}

}  // namespace

int runProfit(const Args& args) {
  std::string metaPath, statePath, companyPath;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // An option left without a value at the end of the line fails this test and lands in the usage
    // branch.
    if ((a == "--workspaces" || a == "--state" || a == "--company") && i + 1 < args.size()) {
      (a == "--workspaces" ? metaPath : a == "--state" ? statePath : companyPath) = args[++i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (metaPath.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  Json callArgs = Json::object();
  for (const auto& [key, path] : {std::pair<const char*, std::string>{"meta", metaPath}, {"state", statePath},
                                  {"company", companyPath}}) {
    // A file that was not named adds no key at all, rather than an empty text.
    if (path.empty()) continue;
    auto text = readText(path);
    if (!text) {
      std::cerr << text.error() << "\n";
      return 1;
    }
    // The company profile is JSON; the meta and the state are read as stored text.
    if (std::string(key) == "company") {
      // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
      // catches.
      Json company = Json::parse(*text, nullptr, false);
      if (company.is_discarded()) {
        std::cerr << "회사 정보 파일을 읽지 못했어요: " << path << "\n";
        return 1;
      }
      callArgs[key] = company;
    } else {
      callArgs[key] = *text;
    }
  }
  auto profit = callValue("engine.profitByWorkspace", callArgs);
  // A failed profit is passed on as the operating result, so the single test below reports the
  // error of either call.
  auto operating = profit ? callValue("engine.operatingResult", callArgs) : profit;
  if (!operating) {
    std::cerr << operating.error() << "\n";
    return 1;
  }
  std::cout << Json{{"profit", *profit}, {"operating", *operating}}.dump(2) << "\n";
  return 0;
}

}  // namespace tb::cli
