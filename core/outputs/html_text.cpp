/*
 * Prepares text and numbers for the statement pages, leaving number formatting to the shared
 * Korean formatter.
 */
#include "core/outputs/html_text.h"

#include "core/base/money.h"
#include "core/format/korean.h"

namespace tb::outputs {

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the source, so the "&" of an entity just added is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string pageWon(int64_t krw) { return format::won(krw); }

std::string pagePercent(double pct) { return format::percent(pct); }

}  // namespace tb::outputs
