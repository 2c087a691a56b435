#include "cli/picked_files.h"

#include <ctime>
#include <filesystem>
#include <iostream>

#include "cli/io.h"
#include "core/engine/payout_state.h"
#include "core/import/read_file.h"
#include "core/text/decode.h"

namespace tb::cli {

// Every file goes as its bytes: the core decodes a CSV as import.decodeText
// does, and a season's texts are not copied into the arguments' JSON.
Result<PickedFiles> pickFiles(const std::vector<std::string>& paths) {
  PickedFiles out;
  // One buffer for the season, sized once where the files' sizes are known.
  uint64_t total = 0;
  for (const auto& path : paths) {
    std::error_code sizeUnknown;
    const auto size = std::filesystem::file_size(path, sizeUnknown);
    if (!sizeUnknown) total += size;
  }
  out.input.reserve(static_cast<size_t>(total));
  for (const auto& path : paths) {
    const size_t offset = out.input.size();
    if (auto read = appendWholeFile(path, out.input); !read) return fail(read.error());
    const std::span<const uint8_t> bytes(out.input.data() + offset, out.input.size() - offset);
    // The core replaces bytes that are not text without a word; the operator hears of it here.
    const uint64_t replaced = import::isXlsxName(baseName(path)) ? 0 : text::replacedWhenDecoded(bytes);
    if (replaced > 0)
      std::cerr << path << ": 읽을 수 없는 바이트 " << replaced << "곳을 U+FFFD(�)로 바꿔 읽었어요.\n";
    out.files.push_back(Json{{"name", baseName(path)}, {"bytes", {{"offset", offset}, {"length", bytes.size()}}}});
  }
  return out;
}

// Splits at commas and drops empty parts, so "a,,b," gives "a" and "b", and empty text gives an
// empty list. Spaces around a part are kept.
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

// Formats the current UTC time in the compact calendar form, such as 20250401T093000Z.
std::string utcStamp() {
  std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// Returns the text exactly as read, once stateFileProblem finds nothing to report; otherwise the
// problem comes back with the path in front.
Result<std::string> readStateFile(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return fail(bytes.error());
  std::string text(bytes->begin(), bytes->end());
  if (auto problem = engine::stateFileProblem(text)) return fail(path + ": " + *problem);
  return text;
}

// The settings are read first, so a problem there is reported before any season file is opened.
Result<SeasonInputs> readSeasonInputs(const std::string& statePath, const std::vector<std::string>& paths) {
  auto stateText = readStateFile(statePath);
  if (!stateText) return fail(stateText.error());
  auto picked = pickFiles(paths);
  if (!picked) return fail(picked.error());
  SeasonInputs out;
  // Moves the file table and the byte buffer together into the base part of out, leaving only
  // state to fill in.
  static_cast<PickedFiles&>(out) = std::move(picked.value());
  out.state = std::move(stateText.value());
  return out;
}

Json seasonCallArgs(const SeasonInputs& season, const std::string& today) {
  return Json{{"files", season.files}, {"state", season.state}, {"today", today.empty() ? localToday() : today}};
}

}  // namespace tb::cli
