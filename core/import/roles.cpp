/*
 * Works out which donation field each table column feeds and finds those columns again later.
 * Detection trims the headers and tries the known export layouts for an exact fit; the keyword
 * rules are consulted only when no layout fits. Mappings built by detection or read from JSON are
 * keyed by trimmed header, so a lookup has to use the trimmed text too. A mapping is keyed by name
 * rather than position, so columns that share a header share a role, and the position lookups
 * settle on the leftmost one.
 */
#include "core/import/roles.h"

#include <algorithm>

#include "core/format/korean.h"
#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

struct RoleRule {
  Role role;
  text::Pattern pattern;
};

// The order of the rules matters, because the first free rule that matches wins. "하트점수" contains
// "하트", so with amount ahead of score the score column would be taken for the amount.
const std::vector<RoleRule>& roleRules() {
  static const std::vector<RoleRule> rules = {
      {Role::score, text::Pattern("하트점수|점수|score", "i")},
      {Role::amount2, text::Pattern("기여도|contribution", "i")},
      {Role::amount, text::Pattern("하트|금액|^개수$|amount|heart", "i")},
      {Role::group, text::Pattern("참여\\s*bj|^bj$|스트리머|streamer|그룹|group|채널", "i")},
      {Role::subject, text::Pattern("아이디|닉네임|donor|nick|\\bid\\b", "i")},
      {Role::timestamp, text::Pattern("시간|일시|time|date", "i")},
      {Role::source,
       text::Pattern("출처|플랫폼|^종류$|후원\\s*(방식|수단|경로|종류)|결제\\s*수단|source|platform", "i")},
  };
  return rules;
}

bool isExclusive(Role role) { return role != Role::passthrough && role != Role::ignore; }

// Fits when every header is a column of the layout, even if some of the layout's columns are
// absent. One foreign header rejects the layout, except the round header, which may be added to an
// export without spoiling the match.
std::optional<RoleMapping> matchLayout(const KnownLayout& layout, const std::vector<std::string>& headers) {
  size_t considered = 0;
  for (const auto& h : headers) {
    if (h == kRoundHeader) continue;
    ++considered;
    const bool known = std::any_of(layout.columns.begin(), layout.columns.end(),
                                   [&](const auto& c) { return c.first == h; });
    if (!known) return std::nullopt;
  }
  if (considered == 0) return std::nullopt;
  RoleMapping mapping;
  for (const auto& h : headers) {
    // A repeated header is already mapped and would get the same role again.
    if (mapping.contains(h)) continue;
    Role role = Role::passthrough;
    for (const auto& [name, r] : layout.columns)
      if (name == h && h != kRoundHeader) role = r;
    mapping[h] = role;
  }
  return mapping;
}

}  // namespace

// Order counts here as well: detectRoles takes the first layout that fits. A table whose only
// header is "기여도" fits both panda and weflab and is read as panda.
const std::vector<KnownLayout>& knownLayouts() {
  using R = Role;
  static const std::vector<KnownLayout> layouts = {
      {"panda",
       "PandaTV 후원내역",
       {{"후원시간", R::timestamp},
        {"후원 아이디(닉네임)", R::subject},
        {"후원하트", R::amount},
        {"참여BJ", R::group},
        {"하트점수", R::score},
        {"기여도", R::amount2},
        {"기타", R::passthrough}}},
      {"weflab",
       "위플랩 방송 엑셀 (리스트)",
       {{"구분", R::passthrough},
        {"아이디", R::subject},
        {"닉네임", R::passthrough},
        {"채팅", R::passthrough},
        {"스트리머", R::group},
        {"종류", R::source},
        {"개수", R::amount},
        {"기여도", R::amount2},
        {"배수", R::passthrough},
        {"등록", R::passthrough},
        {"메모", R::passthrough},
        {"시간", R::timestamp}}},
      {"streamdonate",
       "스트림 도네이트 엑셀 (전체)",
       {{"일시", R::timestamp},
        {"프리셋", R::passthrough},
        {"플랫폼", R::source},
        {"후원자", R::subject},
        {"분류", R::passthrough},
        {"후원자계정", R::passthrough},
        {"금액", R::amount},
        {"부호", R::passthrough},
        {"BJ", R::group},
        {"메시지", R::passthrough},
        {"메모", R::passthrough},
        {"후원유형", R::passthrough}}},
  };
  return layouts;
}

RoleMapping detectRoles(const std::vector<std::string>& rawHeaders) {
  std::vector<std::string> headers;
  headers.reserve(rawHeaders.size());
  for (const auto& h : rawHeaders) headers.push_back(text::jsTrim(h));
  for (const auto& layout : knownLayouts())
    if (auto m = matchLayout(layout, headers)) return *m;

  RoleMapping mapping;
  // Each role is given out once, to the leftmost header that matches it. A later header skips the
  // taken rule and may still match another: after "금액" has taken amount, "개수" matches nothing else
  // and stays passthrough.
  std::vector<Role> taken;
  for (const auto& h : headers) {
    // A repeated header keeps the role its first column got.
    if (mapping.contains(h)) continue;
    Role role = Role::passthrough;
    if (h != kRoundHeader) {
      for (const auto& rule : roleRules()) {
        if (std::find(taken.begin(), taken.end(), rule.role) != taken.end()) continue;
        if (!rule.pattern.test(h)) continue;
        role = rule.role;
        taken.push_back(role);
        break;
      }
    }
    mapping[h] = role;
  }
  return mapping;
}

// Works on a copy, so the caller's mapping is unchanged. The header is stored as given and is
// added if the mapping lacks it.
RoleMapping setRole(const RoleMapping& mapping, const std::string& header, Role role) {
  RoleMapping out = mapping;
  if (isExclusive(role))
    for (auto& [h, r] : out)
      if (h != header && r == role) r = Role::passthrough;
  out[header] = role;
  return out;
}

RoleMapping mappingFromJson(const Json& j) {
  RoleMapping out;
  if (!j.is_object()) return out;
  for (const auto& [header, role] : j.items()) {
    if (!role.is_string()) continue;
    // Trimmed to agree with the trimmed headers it is looked up by. If two keys trim to the same
    // text the later one wins. Nothing here stops two headers from holding one role;
    // firstColumnWithRole then picks the leftmost.
    if (auto r = roleFromName(role.get<std::string>())) out[text::jsTrim(header)] = *r;
  }
  return out;
}

// A header missing from the mapping counts as ignore, not passthrough, so its cells are not
// carried along.
Role roleOf(const RoleMapping& mapping, const std::string& header) {
  const Role* r = mapping.find(header);
  return r ? *r : Role::ignore;
}

std::optional<size_t> firstColumnWithRole(const std::vector<std::string>& headers, const RoleMapping& mapping,
                                          Role role) {
  for (size_t i = 0; i < headers.size(); ++i)
    if (roleOf(mapping, text::jsTrim(headers[i])) == role) return i;
  return std::nullopt;
}

CoreColumns coreColumns(const std::vector<std::string>& headers) {
  const RoleMapping mapping = detectRoles(headers);
  // The values are positional and share one type, so they must stay in the order of CoreColumns'
  // fields; a swap would still compile.
  return {firstColumnWithRole(headers, mapping, Role::group), firstColumnWithRole(headers, mapping, Role::subject),
          firstColumnWithRole(headers, mapping, Role::amount), firstColumnWithRole(headers, mapping, Role::timestamp),
          firstColumnWithRole(headers, mapping, Role::source)};
}

// For the panda layout this gives "「참여BJ」별로 나눠서, 후원자마다 후원하트와 기여도를 집계해요." Without an amount column
// the word "금액" stands in.
std::string mappingSummary(const RoleMapping& mapping) {
  auto headerOf = [&](Role role) -> std::optional<std::string> {
    for (const auto& [h, r] : mapping)
      if (r == role) return h;
    return std::nullopt;
  };
  const auto g = headerOf(Role::group);
  const auto a = headerOf(Role::amount);
  const auto b = headerOf(Role::amount2);
  const auto s = headerOf(Role::source);
  std::string amountText = a.value_or("금액");
  if (b) amountText += "와 " + *b;
  std::string out;
  if (g) out += "「" + *g + "」별로 나눠서, ";
  // The particle is chosen from the finished amount text, since in Korean it depends on the last
  // syllable, which belongs to the second column when there is one.
  out += "후원자마다 " + amountText + format::objectParticle(amountText) + " 집계해요.";
  if (s) out += " 「" + *s + "」 칸으로 계좌 · 투네이션 같은 출처도 나눠요.";
  return out;
}

}  // namespace tb::import
