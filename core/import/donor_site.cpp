/*
 * Reduces site names in their various spellings to one code, so that codes can be compared as
 * plain text. Donor ids go through the same reduction once the part after their last "@" is cut
 * out.
 */
#include "core/import/donor_site.h"

#include <algorithm>

#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {

const std::vector<P2pSite>& p2pSites() {
  static const std::vector<P2pSite> sites = {
      {"smartfile", "스마트파일"}, {"filecast", "파일캐스트"}, {"pdpop", "피디팝"},     {"sharebox", "쉐어박스"},
      {"etoland", "이토랜드"},     {"filejo", "파일조"},       {"applefile", "애플파일"}, {"ssadafile", "싸다파일"},
      {"filenori", "파일노리"},    {"me2disk", "미투디스크"},  {"filecity", "파일시티"},  {"megafile", "메가파일"},
      {"fileis", "파일이즈"},      {"kdisk", "케이디스크"},    {"yesfile", "예스파일"},   {"ondisk", "온디스크"},
      {"tple", "티플"},            {"filemong", "파일몽"},     {"filesun", "파일썬"},     {"bigfile", "빅파일"},
      {"wedisk", "위디스크"},
  };
  return sites;
}

std::string siteCode(std::string_view textIn) {
  static const text::Pattern kSpaces("\\s+");
  std::string s = kSpaces.replaceAll(text::jsLower(text::jsTrim(text::nfkc(textIn))), "");
  if (s.empty()) return s;
  if (s.rfind("www.", 0) == 0) s.erase(0, 4);
  if (auto dot = s.find('.'); dot != std::string::npos) s.erase(dot);
  for (std::string_view kakao : {"ka", "kakao", "kakaotalk", "kakaocorp", "카카오", "카카오톡"})
    if (s == kakao) return std::string(kKakaoCode);
  for (const auto& site : p2pSites())
    if (s == site.label) return std::string(site.code);
  // A site outside the table keeps its reduced text as its code, so the result is not limited to
  // known sites.
  return s;
}

std::string siteOfDonorId(std::string_view id) {
  // Most ids are plain ASCII without "@": no site, no normalising needed.
  if (id.find('@') == std::string_view::npos &&
      std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return "";
  // NFKC turns a full-width "＠" into "@", which is why ids with non-ASCII characters get here even
  // without a plain "@".
  const std::string s = text::jsTrim(text::nfkc(id));
  const auto at = s.rfind('@');
  if (at == std::string::npos || at == 0) return "";
  return siteCode(std::string_view(s).substr(at + 1));
}

}  // namespace tb::import
