/*
 * Turns a workspace bundle into the two texts of a team save and back, and makes, reads and links
 * invitation codes. Joining runs in steps that stop at the first failure: format, join, then a
 * parse of the result. The invitation commands all pass a code through readInviteCode, so a fresh
 * code and the same one typed in later lead to the same texts. No state is kept between calls.
 */
#include "core/api/team_commands.h"

#include "core/api/api.h"
#include "core/cloud/codes.h"
#include "core/cloud/encoding.h"
#include "core/cloud/team_content.h"
#include "core/cloud/workspaces.h"
#include "core/cloud/vault_bundle.h"

namespace tb::api {
namespace {

// Expects a code that readInviteCode has returned, not raw typing, since both texts are derived
// from it.
Json invitationJson(const std::string& normalised) {
  return {{"normalised", normalised},
          {"keyText", cloud::invitationKeyText(normalised)},
          {"proofText", cloud::invitationProofText(normalised)}};
}

// An absent format arrives as null and shows as "undefined"; the number 2 shows as 2, and a string
// keeps its quotes.
std::string formatText(const Json& format) { return format.is_null() ? "undefined" : format.dump(); }

}  // namespace

void addTeamCommands(std::vector<Command>& out) {
  // {bundle} → {shared, private}: the two texts a team save seals.
  out.push_back({"cloud.teamSplit", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto parts = cloud::splitTeamBundle(a.value("bundle", std::string()));
                   if (!parts) return fail(parts.error());
                   return Reply{Json{{"shared", parts->shared}, {"private", parts->privateText}}, {}};
                 }});
  // {format, shared, private (text, or null for staff)} → {bundle, payout}.
  out.push_back({"cloud.teamJoin", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const Json format = a.contains("format") ? a["format"] : Json();
                   // Tested before the content is touched, so a team in another format gets the
                   // advice to update, not a parse error. An absent format is null, which differs
                   // from 1 and is refused too.
                   if (format != 1)
                     return fail("이 버전이 읽지 못하는 팀 형식이에요 (형식 " + formatText(format) +
                                 "). 앱을 새 버전으로 바꿔 주세요");
                   // Stays unset for staff, which joinTeamBundle can tell apart from a private
                   // text that is present but empty.
                   std::optional<std::string> privateText;
                   if (a.contains("private") && a["private"].is_string()) privateText = a["private"].get<std::string>();
                   auto joined = cloud::joinTeamBundle(a.value("shared", std::string()), privateText);
                   if (!joined) return fail(joined.error());
                   // Parsing the joined text yields the payout and also refuses a bundle that
                   // could not be read back; the reply carries the joined text itself.
                   auto books = cloud::parseWorkspaceBundle(*joined);
                   if (!books) return fail(books.error());
                   return Reply{Json{{"bundle", *joined}, {"payout", books->payout}}, {}};
                 }});
  // {random: base64 of 17 bytes} → {code (grouped), normalised, keyText, proofText}.
  out.push_back({"cloud.inviteCode", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto bytes = cloud::fromBase64(a.value("random", std::string()));
                   if (!bytes || bytes->size() != cloud::kInviteCodeBytes) return fail("random must be 17 bytes");
                   const std::string code = cloud::inviteCode(*bytes);
                   // Dereferenced unchecked, so whatever inviteCode produces must stay readable by
                   // readInviteCode; change the two together.
                   Json reply = invitationJson(*cloud::readInviteCode(code));
                   reply["code"] = code;
                   return Reply{std::move(reply), {}};
                 }});
  // {typed} → {normalised, keyText, proofText}, or null when it is no code.
  out.push_back({"cloud.readInviteCode", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto code = cloud::readInviteCode(a.value("typed", std::string()));
                   // Unreadable typing is an ordinary answer here, a null reply, whereas
                   // cloud.inviteLink fails on it.
                   return Reply{code ? invitationJson(*code) : Json(), {}};
                 }});
  // {origin, id, code} → the link the invited person opens.
  out.push_back({"cloud.inviteLink", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto code = cloud::readInviteCode(a.value("code", std::string()));
                   if (!code) return fail("초대 코드가 맞지 않아요");
                   return Reply{Json(cloud::invitationLink(a.value("origin", std::string()), a.value("id", std::string()), *code)), {}};
                 }});
}

}  // namespace tb::api
