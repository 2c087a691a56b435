/*
 * Builds and takes apart http(s) addresses as plain text. On the building side, withQuery joins
 * the output of encodeFields, which escapes names and values through percentEncode, to an existing
 * address. On the other side, splitUrl cuts an absolute address into origin, host and request
 * target, or returns nothing when it does not accept the form. No state is kept between calls.
 */
#include "server/accounts/url_text.h"

namespace tb::accounts {

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Made unsigned first, because bytes above 0x7f may be negative as char and would give a bad
    // index into kHex. UTF-8 is escaped byte by byte: C3 A9 becomes "%C3%A9".
    const auto u = static_cast<unsigned char>(ch);
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                            ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::string encodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += percentEncode(name) + "=" + percentEncode(value);
  }
  return out;
}

std::string withQuery(const std::string& address, const Fields& fields) {
  const size_t hash = address.find('#');
  std::string base = address.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? "" : address.substr(hash);
  // Adding b=2 to "/a?x=1#f" gives "/a?x=1&b=2#f". An address already ending in "?" or "&" needs
  // no joint, which '\0' stands for.
  const char joint = base.find('?') == std::string::npos ? '?' : (base.back() == '?' || base.back() == '&' ? '\0' : '&');
  if (joint) base += joint;
  return base + encodeFields(fields) + fragment;
}

std::optional<SplitUrl> splitUrl(std::string_view address) {
  SplitUrl out;
  std::string_view rest;
  if (address.rfind("https://", 0) == 0) {
    out.https = true;
    rest = address.substr(8);
  } else if (address.rfind("http://", 0) == 0) {
    rest = address.substr(7);
  } else {
    return std::nullopt;
  }
  // Checks the whole address, fragment included, so no space, control character or backslash
  // reaches any of the parts.
  for (char ch : address)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f || ch == '\\') return std::nullopt;
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  // An IPv6 host contains colons, so it is cut at its bracket and not at the first colon. The
  // brackets stay in `host`.
  if (host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = host.substr(0, close + 1);
  } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    host = host.substr(0, colon);
  }
  if (host.empty()) return std::nullopt;
  out.host = std::string(host);
  out.origin = std::string(address.substr(0, (out.https ? 8 : 7) + authority.size()));
  std::string_view target = end == std::string_view::npos ? "" : rest.substr(end);
  target = target.substr(0, target.find('#'));
  out.target = target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
  return out;
}

bool isLoopbackHost(std::string_view host) {
  return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

}  // namespace tb::accounts
