#include <iostream>
#include <vector>

#include "cli/commands.h"
#include "cli/io.h"
#include "cli/picked_files.h"
#include "core/api/api.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird export --state 설정.json --out 묶음.zip [--scope all|final] [--today YYYY-MM-DD]\n"
    "                        [--signature 서명.png] [--watermark confidential|copy|review] 파일...\n"
    "후원 파일을 정산해 명세서 · 집계 · 은행 파일 · 확인용 페이지를 한 ZIP에 담고, 담은 파일 경로를 한 줄에 하나씩 보여 줘요.\n";

}  // namespace

int runExport(const Args& args) {
  std::string statePath, outPath, scope = "all", today, signaturePath, watermark;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--state" || a == "--out" || a == "--scope" || a == "--today" || a == "--signature" ||
        a == "--watermark") {
      if (i + 1 >= args.size()) {
        std::cerr << a << " 뒤에 값이 필요해요.\n" << kUsage;
        return 2;
      }
      const std::string& v = args[++i];
      if (a == "--state") statePath = v;
      if (a == "--out") outPath = v;
      if (a == "--scope") scope = v;
      if (a == "--today") today = v;
      if (a == "--signature") signaturePath = v;
      if (a == "--watermark") watermark = v;
    } else {
      files.push_back(a);
    }
  }
  if (statePath.empty() || outPath.empty() || files.empty()) {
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
                {"scope", scope},
                {"today", today.empty() ? localToday() : today}};
  if (!watermark.empty()) callArgs["watermark"] = watermark;
  if (!signaturePath.empty()) {
    auto sig = readWholeFile(signaturePath);
    if (!sig) {
      std::cerr << sig.error() << "\n";
      return 1;
    }
    callArgs["signature"] = Json{{"offset", picked->input.size()}, {"length", sig->size()}};
    picked.value().input.insert(picked.value().input.end(), sig->begin(), sig->end());
  }
  std::vector<uint8_t> zip;
  Json reply = Json::parse(tb::api::call("outputs.export", callArgs.dump(), picked->input, zip), nullptr, false);
  if (reply.is_discarded() || !reply.value("ok", false)) {
    std::cerr << (reply.is_object() ? reply.value("error", std::string("묶음을 만들지 못했어요.")) : "묶음을 만들지 못했어요.")
              << "\n";
    return 1;
  }
  auto written = writeWholeFile(outPath, zip);
  if (!written) {
    std::cerr << written.error() << "\n";
    return 1;
  }
  for (const auto& entry : reply["value"]["entries"]) std::cout << entry.get<std::string>() << "\n";
  return 0;
}

}  // namespace tb::cli
