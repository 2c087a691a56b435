// The Unicode seam on native builds: ICU's normalizers, the Korean collator
// with numeric ordering (as the browser's Intl.Collator('ko', {numeric:
// true})) and full lower-casing.
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "core/text/unicode.h"

namespace tb::text {
namespace {

// An empty text counts as ASCII, so nfkc, nfc and jsLower return it without calling ICU.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string toUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// The accessor arrives as a function pointer so that nfkc and nfc share one path, and it is called
// only for text with a non-ASCII byte. ICU owns the normalizer it returns, so it must not be
// deleted here.
std::string normalize(std::string_view s, const icu::Normalizer2* (*instance)(UErrorCode&)) {
  if (isAscii(s)) return std::string(s);  // ASCII is its own normal form
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = instance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalizer unavailable");
  icu::UnicodeString out = n->normalize(fromUtf8(s), status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalization failed");
  return toUtf8(out);
}

// One collator per thread: ICU collators are cheap to clone and the server
// compares from several threads.
icu::Collator& koCollator() {
  // Built on a thread's first call and reused by that thread afterwards. If the initializer
  // throws, the variable stays uninitialised and the next call tries again. The returned reference
  // belongs to the calling thread and must not be handed to another.
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("ko"), status));
    if (U_FAILURE(status) || !c) throw std::runtime_error("ICU Korean collator unavailable");
    // Digit runs compare by value, so "2" sorts before "10".
    c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return c;
  }();
  return *collator;
}

}  // namespace

std::string nfkc(std::string_view s) { return normalize(s, &icu::Normalizer2::getNFKCInstance); }
std::string nfc(std::string_view s) { return normalize(s, &icu::Normalizer2::getNFCInstance); }

int koCompare(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = koCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::vector<size_t> koSortOrder(const std::vector<std::string>& texts) {
  // Sort keys once, then plain byte comparisons.
  icu::Collator& collator = koCollator();
  std::vector<std::string> keys(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const icu::UnicodeString u = fromUtf8(texts[i]);
    // The first call has no buffer and only reports the key's length, terminating zero included;
    // the second call fills exactly that many bytes.
    int32_t need = collator.getSortKey(u, nullptr, 0);
    keys[i].resize(static_cast<size_t>(need));
    collator.getSortKey(u, reinterpret_cast<uint8_t*>(keys[i].data()), need);
  }
  std::vector<size_t> order(texts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // std::string compares its characters as unsigned bytes, which is the order sort keys are made
  // for. Equal keys keep their input order: {"b", "a", "a"} gives {1, 2, 0}.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return keys[x] < keys[y]; });
  return order;
}

std::string jsLower(std::string_view s) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u = fromUtf8(s);
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

}  // namespace tb::text
