// tallybird settings: reads or makes the password-locked settings file
// without the window, so an operator can restore a backup from a shell.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "cli/commands.h"
#include "cli/io.h"
#include "core/cloud/settings_file.h"

namespace tb::cli {
namespace {

const char* kUsage =
    "사용법:\n"
    "  tallybird settings open 파일.json\n"
    "      설정 파일을 풀어 작업공간 묶음(JSON)을 보여 줘요.\n"
    "  tallybird settings seal --out 파일.json\n"
    "      표준 입력의 작업공간 묶음(JSON)을 비밀번호로 잠가 설정 파일로 저장해요.\n"
    "\n"
    "비밀번호는 환경 변수 TALLYBIRD_PASSWORD에서, 없으면 표준 입력의 첫 줄에서 읽어요\n"
    "(seal은 그다음 줄부터가 묶음이에요).\n";

std::string readStandardInput() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

const char* passwordFromEnvironment() { return std::getenv("TALLYBIRD_PASSWORD"); }

// The password from the environment, else the first line of input (its
// line ending dropped, spaces kept: they may be part of the password).
std::string takePassword(std::string& input) {
  if (const char* fromEnv = passwordFromEnvironment()) return fromEnv;
  const auto end = input.find('\n');
  std::string line = input.substr(0, end);
  input.erase(0, end == std::string::npos ? input.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Now as JavaScript's toISOString gives it: "2026-12-15T09:30:00.000Z".
std::string nowIso() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
  return text;
}

// Written beside the target and renamed over it, so a failed write never
// leaves half a file where a good one was.
Result<bool> replaceFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  auto written = writeWholeFile(temporary, std::vector<uint8_t>(text.begin(), text.end()));
  std::error_code ec;
  if (written) std::filesystem::rename(temporary, path, ec);
  if (!written || ec) {
    std::filesystem::remove(temporary, ec);
    return fail(path + ": 파일을 쓰지 못했어요.");
  }
  return true;
}

int fails(const std::string& message) {
  std::cerr << message << "\n";
  return 1;
}

int openFile(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return fails(bytes.error());
  // Only the first line is read, so a password typed at a terminal needs no end of input.
  std::string input;
  if (!passwordFromEnvironment()) std::getline(std::cin, input);
  const std::string password = takePassword(input);
  auto bundle = cloud::openSettingsFile(std::string(bytes->begin(), bytes->end()), password);
  if (!bundle) return fails(baseName(path) + ": " + bundle.error());
  std::cout << *bundle << "\n";
  return 0;
}

int sealFile(const std::string& out) {
  std::string input = readStandardInput();
  const std::string password = takePassword(input);
  auto salt = randomBytes(16), iv = randomBytes(12);
  if (!salt || !iv) return fails(salt ? iv.error() : salt.error());
  while (!input.empty() && (input.back() == '\n' || input.back() == '\r')) input.pop_back();
  auto file = cloud::sealSettingsFile(input, password, nowIso(), {*salt, *iv});
  if (!file) return fails(file.error());
  auto written = replaceFile(out, *file);
  if (!written) return fails(written.error());
  std::cout << out << "\n";
  return 0;
}

}  // namespace

int runSettings(const Args& args) {
  if (args.size() == 2 && args[0] == "open") return openFile(args[1]);
  if (args.size() == 3 && args[0] == "seal" && args[1] == "--out") return sealFile(args[2]);
  const bool asked = args.size() == 1 && args[0] == "--help";
  std::cerr << kUsage;
  return asked ? 0 : 2;
}

}  // namespace tb::cli
