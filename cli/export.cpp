/*
 * Builds a settlement bundle, or one file out of it, from a payout state and donation files, and
 * saves it at --out. The options choose one core command and collect its arguments; outputs.export
 * is the default. The output path is compared with each input before anything is read, then the
 * donation files, and a signature if given, are joined into one byte buffer that the arguments
 * refer to by offset and length. The core's bytes are written before any name is printed. Usage
 * errors exit 2, failed reads, calls or writes exit 1.
 */
#include <filesystem>
#include <iostream>
#include <vector>

#include "cli/commands.h"
#include "cli/io.h"
#include "cli/picked_files.h"
#include "cli/engine_reply.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird export --state 설정.json --out 묶음.zip [--scope all|final] [--today YYYY-MM-DD]\n"
    "                        [--rounds 회차1,회차2] [--exclude 이름,...] [--period 기간]\n"
    "                        [--signature 서명.png] [--watermark confidential|copy|review]\n"
    "                        [--file 묶음 속 경로 | --bj-page BJ | --share-page 받는 곳 [--kind agency|individual]\n"
    "                         | --retransfer] 파일...\n"
    "후원 파일을 정산해 명세서 · 집계 · 은행 파일 · 확인용 페이지를 한 ZIP에 담고, 담은 파일 경로를 한 줄에 하나씩 보여 줘요.\n"
    "--file 은 묶음 속 파일 하나만, --bj-page 는 BJ용 정산서, --share-page 는 확인용 페이지, --retransfer 는\n"
    "돌아온 이체만 담은 재이체 파일을 --out 에 저장하고, 권하는 파일 이름을 보여 줘요.\n";

// Options that take a value, and the single-file saves they pick.
const char* const kValueOptions[] = {"--state",   "--out",  "--scope",   "--today", "--signature", "--watermark",
                                     "--rounds",  "--exclude", "--period", "--file", "--bj-page",  "--share-page",
                                     "--kind"};

// True when both paths name one file (the same inode, or the same place
// once resolved when out does not exist yet).
bool sameFile(const std::string& out, const std::string& input) {
  std::error_code ec;
  // Asks the file system first, so a link to an input counts as that input even though the paths
  // differ.
  if (std::filesystem::equivalent(out, input, ec)) return true;
  const auto a = std::filesystem::weakly_canonical(out, ec);
  if (ec) return false;
  const auto b = std::filesystem::weakly_canonical(input, ec);
  return !ec && a == b;
}

// An option missing from kValueOptions is taken for a donation file, so a new one with a value
// must be added there as well as handled in runExport.
bool takesValue(const std::string& a) {
  for (const char* o : kValueOptions)
    if (a == o) return true;
  return false;
}

}  // namespace

int runExport(const Args& args) {
  std::string statePath, outPath, scope = "all", today, signaturePath, watermark, kind;
  std::string command = "outputs.export";
  // Holds only the options that were given, so the core sees no key for one left out.
  Json extra = Json::object();
  std::vector<std::string> files;
  // Counts the options that pick a single file. Each sets command, so two of them, or one given
  // twice, would silently override each other; a count above 1 is refused below.
  int singles = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--retransfer") {
      command = "outputs.retransfer";
      ++singles;
      continue;
    }
    if (!takesValue(a)) {
      files.push_back(a);
      continue;
    }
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
    if (a == "--rounds") extra["rounds"] = splitList(v);
    if (a == "--exclude") extra["exclude"] = splitList(v);
    if (a == "--period") extra["period"] = v;
    if (a == "--kind") extra["kind"] = v;
    if (a == "--file") {
      command = "outputs.file";
      extra["path"] = v;
      ++singles;
    }
    if (a == "--bj-page" || a == "--share-page") {
      command = a == "--bj-page" ? "outputs.bjPage" : "outputs.sharePage";
      extra["name"] = v;
      ++singles;
    }
  }
  if (statePath.empty() || outPath.empty() || files.empty() || singles > 1) {
    std::cerr << kUsage;
    return 2;
  }
  std::vector<std::string> inputs = files;
  inputs.push_back(statePath);
  if (!signaturePath.empty()) inputs.push_back(signaturePath);
  // Must come before the write, because writeWholeFile truncates its target on opening.
  for (const auto& input : inputs) {
    if (sameFile(outPath, input)) {
      std::cerr << "--out " << outPath << " 은(는) 읽을 파일 " << input
                << " 과(와) 같은 파일이에요. 입력 파일을 덮어쓰지 않도록 다른 경로를 골라 주세요.\n";
      return 2;
    }
  }
  auto picked = readSeasonInputs(statePath, files);
  if (!picked) {
    std::cerr << picked.error() << "\n";
    return 1;
  }
  Json callArgs = seasonCallArgs(*picked, today);
  callArgs["scope"] = scope;
  for (auto& [k, v] : extra.items()) callArgs[k] = v;
  if (!watermark.empty()) callArgs["watermark"] = watermark;
  if (!signaturePath.empty()) {
    auto sig = readWholeFile(signaturePath);
    if (!sig) {
      std::cerr << sig.error() << "\n";
      return 1;
    }
    // The offset is taken before the signature is appended, and appending at the end leaves the
    // donation files' offsets valid. With 1000 bytes of donations and a 200-byte signature, the
    // slice is offset 1000, length 200, and the buffer grows to 1200.
    callArgs["signature"] = Json{{"offset", picked->input.size()}, {"length", sig->size()}};
    picked.value().input.insert(picked.value().input.end(), sig->begin(), sig->end());
  }
  std::vector<uint8_t> bytes;
  auto made = callCore(command, callArgs, picked->input, bytes, "파일을 만들지 못했어요.");
  if (!made) {
    std::cerr << made.error() << "\n";
    return 1;
  }
  auto written = writeWholeFile(outPath, bytes);
  if (!written) {
    std::cerr << written.error() << "\n";
    return 1;
  }
  // A bundle's reply lists its entries; the single-file commands reply with one suggested name,
  // which may differ from the --out path.
  if (command == "outputs.export") {
    for (const auto& entry : (*made)["entries"]) std::cout << entry.get<std::string>() << "\n";
  } else {
    std::cout << (*made)["name"].get<std::string>() << "\n";
  }
  return 0;
}

}  // namespace tb::cli
