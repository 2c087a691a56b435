/*
 * Reduces donor ids and site names to a short code and answers questions about that code.
 * siteOfDonorId passes the text after the "@" to siteCode, whose result siteKind, siteLabel and
 * isP2pSite take as input. Those lookups compare exactly, so text that skipped siteCode can miss
 * its entry.
 */
#include "core/engine/p2p_sites.h"

#include <array>
#include <utility>

#include "core/engine/text_keys.h"
#include "core/text/unicode.h"

namespace tb::engine {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kSites{{
    {"smartfile", "스마트파일"}, {"filecast", "파일캐스트"}, {"pdpop", "피디팝"},     {"sharebox", "쉐어박스"},
    {"etoland", "이토랜드"},     {"filejo", "파일조"},       {"applefile", "애플파일"}, {"ssadafile", "싸다파일"},
    {"filenori", "파일노리"},    {"me2disk", "미투디스크"},  {"filecity", "파일시티"},  {"megafile", "메가파일"},
    {"fileis", "파일이즈"},      {"kdisk", "케이디스크"},    {"yesfile", "예스파일"},   {"ondisk", "온디스크"},
    {"tple", "티플"},            {"filemong", "파일몽"},     {"filesun", "파일썬"},     {"bigfile", "빅파일"},
    {"wedisk", "위디스크"},
}};

constexpr std::string_view kKakaoNames[] = {"ka", "kakao", "kakaotalk", "kakaocorp", "카카오", "카카오톡"};
constexpr std::string_view kKakaoLabel = "카카오";

}  // namespace

std::string siteCode(std::string_view text) {
  std::string s = foldedKey(text);
  if (s.empty()) return s;
  if (s.rfind("www.", 0) == 0) s = s.substr(4);
  if (auto dot = s.find('.'); dot != std::string::npos) s = s.substr(0, dot);
  for (auto name : kKakaoNames)
    if (s == name) return std::string(kKakaoCode);
  for (const auto& [code, label] : kSites)
    if (s == label) return std::string(code);
  return s;
}

std::string siteOfDonorId(std::string_view id) {
  auto at0 = id.rfind('@');
  if (at0 == std::string_view::npos) {
    // NFKC can make an "@" only from its full-width form.
    if (id.find("\xEF\xBC\xA0") == std::string_view::npos && id.find("\xEF\xB9\xAB") == std::string_view::npos) return "";
  }
  std::string s = trimmed(text::nfkc(id));
  // Normalizing can move or create the "@", so it is searched for again. An "@" in first place has
  // no id before it and gives the empty text.
  auto at = s.rfind('@');
  if (at == std::string::npos || at == 0) return "";
  return siteCode(std::string_view(s).substr(at + 1));
}

std::string_view siteKind(std::string_view code) {
  if (code == kKakaoCode) return "kakao";
  for (const auto& [c, label] : kSites)
    if (c == code) return "p2p";
  return "unknown";
}

std::string siteLabel(std::string_view code) {
  if (code == kKakaoCode) return std::string(kKakaoLabel);
  for (const auto& [c, label] : kSites)
    if (c == code) return std::string(label);
  return std::string(code);
}

bool isP2pSite(std::string_view code, const tb::import::OrderedMap<std::string>& rules) {
  if (code.empty()) return false;
  // An operator's rule wins even for the Kakao code. Without one, any other code counts as P2P,
  // including those siteKind calls "unknown".
  if (const auto* rule = rules.find(code)) return *rule == "p2p";
  return code != kKakaoCode;
}

}  // namespace tb::engine
