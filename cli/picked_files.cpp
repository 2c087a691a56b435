#include "cli/picked_files.h"

#include <ctime>
#include <iostream>

#include "cli/io.h"
#include "core/api/api.h"
#include "core/engine/payout_state.h"

namespace tb::cli {
namespace {

bool isXlsx(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx";
}

}  // namespace

Result<PickedFiles> pickFiles(const std::vector<std::string>& paths) {
  PickedFiles out;
  for (const auto& path : paths) {
    auto bytes = readWholeFile(path);
    if (!bytes) return fail(bytes.error());
    Json slice{{"offset", out.input.size()}, {"length", bytes->size()}};
    if (isXlsx(path)) {
      out.input.insert(out.input.end(), bytes->begin(), bytes->end());
      out.files.push_back(Json{{"name", baseName(path)}, {"bytes", slice}});
      continue;
    }
    std::vector<uint8_t> own(bytes->begin(), bytes->end()), ignored;
    Json reply = Json::parse(tb::api::call("import.decodeText", Json{{"file", {{"offset", 0}, {"length", own.size()}}}}.dump(),
                                           own, ignored),
                             nullptr, false);
    if (reply.is_discarded() || !reply.value("ok", false))
      return fail(path + ": " + (reply.is_object() ? reply.value("error", std::string("글자를 읽지 못했어요.")) : "글자를 읽지 못했어요."));
    if (const auto replaced = reply["value"].value("replaced", uint64_t{0}); replaced > 0)
      std::cerr << path << ": 읽을 수 없는 바이트 " << replaced << "곳을 U+FFFD(�)로 바꿔 읽었어요.\n";
    out.files.push_back(Json{{"name", baseName(path)}, {"text", reply["value"]["text"]}});
  }
  return out;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= text.size()) {
    size_t at = text.find(',', from);
    std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!part.empty()) out.push_back(part);
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

std::string localToday() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

std::string utcStamp() {
  std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

Result<std::string> readStateFile(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return fail(bytes.error());
  std::string text(bytes->begin(), bytes->end());
  if (auto problem = engine::stateFileProblem(text)) return fail(path + ": " + *problem);
  return text;
}

Result<SeasonInputs> readSeasonInputs(const std::string& statePath, const std::vector<std::string>& paths) {
  auto stateText = readStateFile(statePath);
  if (!stateText) return fail(stateText.error());
  auto picked = pickFiles(paths);
  if (!picked) return fail(picked.error());
  SeasonInputs out;
  static_cast<PickedFiles&>(out) = std::move(picked.value());
  out.state = std::move(stateText.value());
  return out;
}

}  // namespace tb::cli
