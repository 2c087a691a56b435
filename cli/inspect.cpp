// tallybird inspect: reads donation files the way the settle screen does and
// prints the import result and the file interpretation as one JSON object:
// compact as the screen gets it, or with every row when asked.
#include <iostream>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"
#include "core/base/json.h"

namespace tb::cli {
namespace {

const char* kInspectHelp =
    "사용법: tallybird inspect [옵션] 파일...\n"
    "\n"
    "후원 파일(CSV, .xlsx)을 읽어 {\"imported\": 가져온 결과, \"computed\": 해석 결과} 를 JSON으로 보여 줘요.\n"
    "기본은 정산 화면이 받는 간추린 모양이에요: 행 목록, 합친 글, 행 메모 없이, BJ가 정해지지 않은 후원은\n"
    "처음 50건과 전체 건수(unassignedTotal)만 보여 줘요.\n"
    "파일을 여러 개 주면 회차별 파일로 보고 하나로 합쳐요.\n"
    "\n"
    "옵션:\n"
    "  --rounds R1,R2        이 회차만 집계해요 (기본: 모든 회차)\n"
    "  --mapping MAP.json    칸 역할을 직접 정해요 ({\"칸 이름\": \"group\"|\"subject\"|\"amount\"|…})\n"
    "  --exclude 이름,...     이 BJ들을 정산에서 빼요\n"
    "  --unassigned          BJ가 정해지지 않은 후원도 집계해요 (기본: 빼요)\n"
    "  --no-representative   대표 계정의 후원을 빼요 (기본: 넣어요)\n"
    "  --rows                모든 후원 행, 합친 글, 행 메모, BJ 없는 후원까지 만들어지는 대로 써요 (한 행에 한 줄)\n"
    "  --help                이 도움말을 보여 줘요\n";

// "--name value" or "--name=value".
bool takeValue(const Args& args, size_t& i, const std::string& name, std::string& out) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
  }
  if (a.rfind(name + "=", 0) == 0) {
    out = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

int failWith(const std::string& message) {
  std::cerr << message << "\n";
  return 1;
}

}  // namespace

int runInspect(const Args& args) {
  Json call = Json::object();
  bool withRows = false;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    if (a == "--help" || a == "-h") {
      std::cout << kInspectHelp;
      return 0;
    }
    if (a == "--rows") {
      withRows = true;
    } else if (a == "--unassigned") {
      call["unassigned"] = true;
    } else if (a == "--no-representative") {
      call["noRepresentative"] = true;
    } else if (a.rfind("--rounds", 0) == 0 && takeValue(args, i, "--rounds", value)) {
      call["rounds"] = value;
    } else if (a.rfind("--exclude", 0) == 0 && takeValue(args, i, "--exclude", value)) {
      call["exclude"] = value;
    } else if (a.rfind("--mapping", 0) == 0 && takeValue(args, i, "--mapping", value)) {
      auto bytes = readWholeFile(value);
      if (!bytes) return failWith(bytes.error());
      Json mapping = Json::parse(bytes.value().begin(), bytes.value().end(), nullptr, false);
      if (mapping.is_object() && mapping.contains("mapping")) mapping = mapping["mapping"];
      if (!mapping.is_object()) return failWith(value + ": 칸 역할 파일(JSON)을 읽지 못했어요.");
      call["mapping"] = mapping;
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "알 수 없는 옵션이에요: " << a << "\n\n" << kInspectHelp;
      return 2;
    } else {
      paths.push_back(a);
    }
  }

  std::vector<uint8_t> input;
  Json files = Json::array();
  for (const auto& path : paths) {
    auto bytes = readWholeFile(path);
    if (!bytes) return failWith(bytes.error());
    files.push_back({{"name", baseName(path)}, {"bytes", {{"offset", input.size()}, {"length", bytes.value().size()}}}});
    input.insert(input.end(), bytes.value().begin(), bytes.value().end());
  }
  call["files"] = files;

  // Written as the core writes it: a season's compact reply is megabytes,
  // and reading it back only to indent it took longer than the import.
  if (!withRows) call["compact"] = true;
  auto streamed = printStreamed("import.inspect", call, input);
  return streamed ? 0 : failWith(streamed.error());
}

}  // namespace tb::cli
