/*
 * Keeps the newest sign-in codes in a bounded list and renders them as an HTML page. Letters enter
 * at the front and the page walks from there, so the latest comes first; writing and rendering
 * hold the same mutex, so neither sees the other half done.
 */
#include <string>

#include "server/accounts/iso_time.h"
#include "server/accounts/mail.h"

namespace tb::accounts {
namespace {

constexpr size_t kMailboxLetters = 50;

// One pass over the input, so the ampersand of an entity just written is not escaped again. Quotes
// are covered because the address also goes inside an attribute.
std::string escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace

void DevMailbox::deliver(const std::string& to, const std::string& code, int64_t atMs) {
  std::lock_guard lock(mutex_);
  letters_.push_front({to, code, atMs});
  // Each call adds one letter, so dropping one from the back is enough: the 51st pushes out the
  // oldest.
  if (letters_.size() > kMailboxLetters) letters_.pop_back();
}

std::string DevMailbox::page() const {
  std::lock_guard lock(mutex_);
  std::string html =
      "<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\"><meta name=\"robots\" content=\"noindex\">"
      "<title>개발용 메일함 · Tallybird</title></head><body><h1>개발용 메일함</h1>"
      "<p>이 서버는 메일을 보내지 않고 로그인 코드를 여기에 모아요. 이 컴퓨터에서만 열려요.</p><ul>";
  for (const auto& l : letters_)
    html += "<li data-to=\"" + escaped(l.to) + "\"><time>" + isoTime(l.atMs) + "</time> " + escaped(l.to) +
            " <code>" + escaped(l.code) + "</code></li>";
  return html + "</ul></body></html>";
}

}  // namespace tb::accounts
