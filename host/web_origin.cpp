#include "host/web_origin.h"

#include <cstdlib>
#include <regex>

namespace tb::host {

Result<std::optional<std::string>> webOriginFromEnvironment() {
  const char* value = std::getenv("TB_WEB_ORIGIN");
  if (!value || !*value) return std::optional<std::string>{};
  static const std::regex loopback(R"(http://(127\.0\.0\.1|localhost|\[::1\]):[0-9]{1,5})");
  if (!std::regex_match(value, loopback))
    return fail(std::string("TB_WEB_ORIGIN 은 이 컴퓨터의 주소만 돼요 (예: http://127.0.0.1:8787): ") + value);
  return std::optional<std::string>{value};
}

std::string webOriginScript(const std::string& origin) {
  // The origin was checked above, so it needs no escaping inside the quotes.
  return "Object.defineProperty(window, 'tallybirdHost', {value: Object.freeze({webOrigin: '" + origin + "'})});";
}

}  // namespace tb::host
