/*
 * Picks the one message that keeps a donation file from being settled, or nothing when no test
 * objects. fileBlocker drives it: load state and interpretation errors come first, then the
 * platform, content and unit tests, and the first text found wins. The line count is not taken
 * here on the way; it arrives in FileStatus, and nonBlankLines produces such counts. No function
 * keeps state.
 */
#include "core/session/file_blocker.h"

#include <algorithm>

#include "core/engine/platform_presets.h"
#include "core/format/korean.h"
#include "core/text/unicode.h"

namespace tb::session {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// An id without a preset is shown as it is, so a message can still name the platform.
std::string platformLabel(std::string_view id) {
  const auto* p = engine::findPreset(id);
  return p ? std::string(p->label) : std::string(id);
}

bool hasRole(const import::RoleMapping& mapping, import::Role role) {
  for (const auto& [header, r] : mapping)
    if (r == role) return true;
  return false;
}

// Rows of the mix that belong to a platform: hearts to PandaTV, cheese to
// CHZZK, web and account donations to YouTube and SOOP.
int64_t rowsFor(const import::PlatformMix& mix, std::string_view platform) {
  if (platform == "panda") return mix.panda.rows;
  if (platform == "chzzk") return mix.chzzk.rows;
  if (platform == "youtube" || platform == "soop") return mix.youtube.rows + mix.account.rows;
  // An unknown id counts as having no rows, so streamDonateMismatch reports it whenever the
  // detected platform differs.
  return 0;
}

}  // namespace

int64_t nonBlankLines(std::string_view text, int64_t upTo) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  int64_t n = 0;
  // For "a\n\nb" the count goes 1, 1, 2. The default limit of 2 is enough because fileProblem only
  // tells apart none, one and more.
  while (!text.empty() && n < upTo) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!text::jsTrimView(line).empty()) ++n;
    // npos + 1 wraps to 0, so without this break a last line with no newline would be read again.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return n;
}

int64_t nonBlankLines(const std::optional<text::CellTable>& mergedRows, std::string_view text) {
  // Capped at 2 to match the default limit of the text count.
  return mergedRows ? std::min<int64_t>(2, int64_t(mergedRows->size())) : nonBlankLines(text);
}

std::optional<std::string> fileProblem(int64_t textLines, const import::FileInterpretation& fi) {
  if (textLines <= 0) return "파일이 비어 있어요. 플랫폼에서 후원 내역을 다시 받아 올려 주세요";
  if (textLines == 1) return "제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요";
  if (!hasRole(fi.mapping, import::Role::subject) || !hasRole(fi.mapping, import::Role::amount))
    return "후원자와 금액 칸을 찾지 못했어요. 플랫폼에서 받은 후원 내역 파일이 맞는지 확인하거나 「열 인식 바꾸기」로 칸을 정해 주세요";
  if (fi.readCount == 0) return "후원 줄을 하나도 읽지 못했어요. 열 인식을 바꾸거나 다른 파일을 올려 주세요";
  return std::nullopt;
}

std::optional<std::string> streamDonateMismatch(const import::FileInterpretation& fi) {
  if (!fi.streamDonate || !fi.streamDonate->detected || !fi.streamDonate->used) return std::nullopt;
  const std::string& detected = *fi.streamDonate->detected;
  const std::string& used = *fi.streamDonate->used;
  // One row for the platform in use is enough to let the file pass. With panda detected and chzzk
  // in use, 0 cheese rows give the message and 3 give none.
  if (detected.empty() || used.empty() || detected == used || rowsFor(fi.streamDonate->mix, used) > 0) return std::nullopt;
  const std::string d = platformLabel(detected);
  return "이 스트림 도네이트 파일은 " + d + " 후원 파일이에요. 지금 플랫폼(" + platformLabel(used) +
         ")에는 넣을 후원이 없어요. 「플랫폼」에서 " + d + format::particle(d, "을/를") + " 골라 주세요";
}

std::optional<std::string> unitMismatch(const engine::PayoutState& state, const import::FileInterpretation& fi) {
  if (!state.enabled || state.config.platform.empty() || !fi.unitKrw) return std::nullopt;
  const int64_t fileUnit = *fi.unitKrw;
  const auto platformUnit = static_cast<int64_t>(state.config.unitKrw);
  if (fileUnit == platformUnit) return std::nullopt;
  const std::string p = platformLabel(state.config.platform);
  // A file unit of 100 against a platform unit of 1 gives 100, shown as "1/100". The lower bound
  // of 1 prevents a division by zero.
  const int64_t divisor = fileUnit / std::max<int64_t>(1, platformUnit);
  return "이 파일은 팬더티비 후원(하트 1개 " + format::count(double(fileUnit)) + "원)인데 플랫폼을 「" + p + "」" +
         format::particle(p, "으로/로") + " 골랐어요. 이대로면 금액이 " + format::count(double(divisor)) +
         "분의 1로 계산돼요. 「플랫폼」에서 팬더티비를 골라 주세요";
}

std::optional<std::string> fileBlocker(const FileStatus& file, const engine::PayoutState& state) {
  if (!file.loaded) return "후원 파일을 먼저 올려 주세요";
  if (file.computeError)
    return "파일을 계산하지 못했어요. 열 인식을 바꾸거나 다른 파일을 올려 주세요. 원래 오류: " + *file.computeError;
  // Neither a result nor an error means nothing to judge yet; the tests below dereference the
  // result.
  if (!file.computed) return std::nullopt;
  // Tested before fileProblem, so a file of another platform that also has no readable row gets
  // the advice to switch platform.
  if (auto t = streamDonateMismatch(*file.computed)) return t;
  if (auto t = fileProblem(file.textLines, *file.computed)) return t;
  return unitMismatch(state, *file.computed);
}

}  // namespace tb::session
