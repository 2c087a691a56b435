// The Unicode seam in WebAssembly: the page's own String.prototype.normalize,
// Intl.Collator('ko', {numeric: true}) and toLowerCase, reached through
// EM_JS. Texts cross as UTF-8 bytes; results come back in malloc'd memory.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/text/unicode.h"

// clang-format off
EM_JS(char*, tb_js_text_op, (int op, const char* data, int length, int* outLength), {
  const heapText = (p, n) => (Module.tbDecoder || (Module.tbDecoder = new TextDecoder())).decode(HEAPU8.subarray(p, p + n));
  const s = heapText(data, length);
  const r = op === 0 ? s.normalize('NFKC') : op === 1 ? s.normalize('NFC') : s.toLowerCase();
  const bytes = (Module.tbEncoder || (Module.tbEncoder = new TextEncoder())).encode(r);
  const out = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, out);
  HEAP32[outLength >> 2] = bytes.length;
  return out;
});

// JavaScript promises only the sign of compare's result, so it is reduced to -1, 0 or 1 before
// crossing back as an int.
EM_JS(int, tb_js_ko_compare, (const char* a, int aLength, const char* b, int bLength), {
  const heapText = (p, n) => (Module.tbDecoder || (Module.tbDecoder = new TextDecoder())).decode(HEAPU8.subarray(p, p + n));
  const collator = (Module.tbKoCollator || (Module.tbKoCollator = new Intl.Collator('ko', {numeric: true})));
  const r = collator.compare(heapText(a, aLength), heapText(b, bLength));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
});

// data holds the texts back to back; offsets[i]..offsets[i + 1] is text i.
// order receives the stable sort order.
EM_JS(void, tb_js_ko_sort, (const char* data, const uint32_t* offsets, int count, uint32_t* order), {
  const decoder = (Module.tbDecoder || (Module.tbDecoder = new TextDecoder()));
  const collator = (Module.tbKoCollator || (Module.tbKoCollator = new Intl.Collator('ko', {numeric: true})));
  const texts = new Array(count);
  const idx = new Array(count);
  for (let i = 0; i < count; i++) {
    // Pointers are byte addresses while HEAPU32 is indexed in four-byte units, hence the shift by
    // 2. Reading entry i + 1 means offsets must hold count + 1 values.
    const from = HEAPU32[(offsets >> 2) + i], to = HEAPU32[(offsets >> 2) + i + 1];
    texts[i] = decoder.decode(HEAPU8.subarray(data + from, data + to));
    // Indices are sorted instead of the texts, and the comparison falls back to x - y, so texts
    // the collator finds equal stay in input order.
    idx[i] = i;
  }
  idx.sort((x, y) => collator.compare(texts[x], texts[y]) || x - y);
  HEAPU32.set(idx, order >> 2);
});
// clang-format on

namespace tb::text {
namespace {

// These numbers are the op values tested inside tb_js_text_op, where 0 is NFKC, 1 is NFC and
// anything else lower-cases. Change both sides together.
enum TextOp { kNfkc = 0, kNfc = 1, kLower = 2 };

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Takes ownership of the buffer the script allocated: the bytes are copied into the result before
// free releases it. The length comes back separately because a text may itself contain zero bytes,
// so a search for the terminator could stop early.
std::string jsTextOp(TextOp op, std::string_view s) {
  int length = 0;
  char* out = tb_js_text_op(op, s.data(), static_cast<int>(s.size()), &length);
  std::string result(out, static_cast<size_t>(length));
  std::free(out);
  return result;
}

}  // namespace

// ASCII is unchanged by either form, so such texts skip the decoding, encoding and allocation of a
// trip through the page.
std::string nfkc(std::string_view s) { return isAscii(s) ? std::string(s) : jsTextOp(kNfkc, s); }
std::string nfc(std::string_view s) { return isAscii(s) ? std::string(s) : jsTextOp(kNfc, s); }

std::string jsLower(std::string_view s) {
  if (!isAscii(s)) return jsTextOp(kLower, s);
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int koCompare(std::string_view a, std::string_view b) {
  return tb_js_ko_compare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

// Packs the texts into one buffer so that a single call crosses into JavaScript, however many
// there are. For "ab", "" and "c" the data is "abc" and the offsets are 0, 2, 2, 3; the empty text
// is the range from 2 to 2.
std::vector<size_t> koSortOrder(const std::vector<std::string>& texts) {
  std::string data;
  std::vector<uint32_t> offsets{0};
  offsets.reserve(texts.size() + 1);
  for (const auto& t : texts) {
    data += t;
    offsets.push_back(static_cast<uint32_t>(data.size()));
  }
  std::vector<uint32_t> order(texts.size());
  // With no texts there is nothing to order, and the call is skipped.
  if (!texts.empty()) tb_js_ko_sort(data.data(), offsets.data(), static_cast<int>(texts.size()), order.data());
  // The script writes 32-bit indices; this range copy converts them to size_t.
  return {order.begin(), order.end()};
}

}  // namespace tb::text
