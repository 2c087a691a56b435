/*
 * Appends the share link commands to the caller's table, as handlers that keep no state between
 * calls and leave the byte input unused. Control goes from the JSON arguments straight into the
 * cloud functions and back as a JSON reply, or as a failure carrying a message. A string field
 * that is absent is read as empty text, so the checks below or in those functions decide what
 * happens to it.
 */
#include "core/api/share_commands.h"

#include "core/api/api.h"
#include "core/cloud/encoding.h"
#include "core/cloud/sealed_box.h"
#include "core/cloud/share_link.h"

namespace tb::api {

void addShareCommands(std::vector<Command>& out) {
  // The fixed parts of a new link: descriptor, proof label, code length, days.
  out.push_back({"cloud.shareFormat", [](const Json&, std::span<const uint8_t>) -> Result<Reply> {
                   // Starting from array() keeps an empty list as [] in the reply; a default Json
                   // would come out as null. The order is that of kShareDays.
                   Json days = Json::array();
                   for (int d : cloud::kShareDays) days.push_back(d);
                   // The refusal texts go out with the numbers because the page does the opening
                   // itself and needs them when that fails there.
                   return Reply{Json{{"kdf", cloud::shareKdfJson()},
                                     {"proofLabel", std::string(cloud::shareProofLabel())},
                                     {"linkKeyBytes", cloud::kLinkKeyBytes},
                                     {"minCodeChars", cloud::kMinAgencyCodeChars},
                                     {"codeBytes", cloud::kAgencyCodeBytes},
                                     {"days", std::move(days)},
                                     {"defaultDays", cloud::kDefaultShareDays},
                                     {"wrongCode", cloud::wrongAgencyCodeText()},
                                     {"badLinkKey", cloud::badLinkKeyText()},
                                     {"badContentKey", cloud::badContentKeyText()}},
                                {}};
                 }});
  // {random: base64 of 7 bytes} → a generated agency code.
  out.push_back({"cloud.agencyCode", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto bytes = cloud::fromBase64(a.value("random", std::string()));
                   // The size must match exactly, so 6 or 8 decoded bytes are refused. The message
                   // spells the count out and has to be changed together with kAgencyCodeBytes.
                   if (!bytes || bytes->size() != cloud::kAgencyCodeBytes) return fail("random must be 7 bytes");
                   return Reply{Json(cloud::generatedAgencyCode(*bytes)), {}};
                 }});
  // {typed} → {code, longEnough}: the text the key is derived from.
  out.push_back({"cloud.typedAgencyCode", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto typed = a.value("typed", std::string());
                   // A short code is no failure here: the page gets the flag and decides. Both
                   // functions are given the text as typed.
                   return Reply{Json{{"code", cloud::agencyCodeOf(typed)},
                                     {"longEnough", cloud::agencyCodeLongEnough(typed)}},
                                {}};
                 }});
  // {kdf} → the row's descriptor once acceptable, or the link's refusal.
  out.push_back({"cloud.shareKdf", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   // Indexing a const Json by a missing key is undefined, hence contains() first;
                   // an absent descriptor reaches readKdf as null.
                   auto kdf = cloud::readKdf(a.contains("kdf") ? a["kdf"] : Json(), cloud::KdfFor::Link);
                   if (!kdf) return fail(kdf.error());
                   return Reply{cloud::kdfJson(*kdf), {}};
                 }});
  // {origin, id, linkKey} → the address the agency opens.
  out.push_back({"cloud.shareUrl", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(cloud::shareUrl(a.value("origin", std::string()), a.value("id", std::string()),
                                                     a.value("linkKey", std::string()))),
                                {}};
                 }});
}

}  // namespace tb::api
