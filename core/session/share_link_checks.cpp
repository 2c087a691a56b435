/*
 * Compares an agency's saved links with the page the session would build now, and adds two
 * findings to the check list inputs: links close to their end and agencies whose page has changed.
 * addLinkInputs walks the links once and calls undatedAgencyDigest for the current page. The
 * session is only read; results go into the caller's inputs.
 */
#include "core/session/share_link_checks.h"

#include <algorithm>
#include <map>

#include "core/cloud/codes.h"
#include "core/engine/iso_time.h"
#include "core/outputs/file_names.h"
#include "core/outputs/statement_pages.h"

namespace tb::session {
namespace {

void addOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool paidAgency(const engine::SettlementResult& r, const std::string& name) {
  return std::any_of(r.recipients.begin(), r.recipients.end(),
                     [&](const auto& rec) { return rec.kind == "agency" && rec.name == name; });
}

}  // namespace

std::optional<std::string> undatedAgencyDigest(const Session& s, const std::string& agency) {
  const auto& payout = s.derived.settled.payout;
  if (!payout || !s.files || !s.derived.prepared || !s.derived.prepared->whole) return std::nullopt;
  // The export title as a page saved from this session has it.
  const Json report = Json::parse(s.files->reportJson, nullptr, false);
  const std::string fileName = report.is_object() ? report.value("name", std::string()) : std::string();
  outputs::PageContext pc{outputs::exportTitle(fileName, payout->config.season), outputs::kUndatedPageDay,
                          &s.derived.settled.rounds, s.derived.prepared->whole->roundDates};
  auto page = outputs::buildSharePage(*payout, agency, pc, "agency");
  if (!page) return std::nullopt;
  return cloud::cyrb53Hex(*page);
}

void addLinkInputs(const Session& s, const LinkClock& clock, analysis::CheckListInputs& in) {
  const auto& links = s.inputs.state.shareLinks;
  if (links.empty() || !in.result) return;
  std::map<std::string, std::optional<std::string>> digests;  // taken once per agency
  analysis::CheckListInputs::ExpiringLinks soon;
  for (const auto& link : links) {
    const auto ends = engine::isoTimeMs(link.expiresAt);
    if (!ends || *ends <= clock.nowMs) continue;  // expired, or an end no one can read
    // Rounds up to whole days: 1 ms or exactly 24 hours left gives 1, 24 hours and 1 ms gives 2.
    // Ended links were skipped above, so the result is at least 1.
    const int64_t daysLeft = (*ends - clock.nowMs + engine::kDayMs - 1) / engine::kDayMs;
    if (daysLeft <= analysis::kLinkSoonDays) {
      ++soon.count;
      addOnce(soon.agencies, link.agency);
    }
    // The ending-soon count above must come first, since it does not depend on the vault or on a
    // content key.
    if (!clock.vaultOpen || !link.contentKey) continue;
    // An agency without a page is remembered too, so its empty result is not worked out again and
    // never marks a link stale.
    auto known = digests.find(link.agency);
    if (known == digests.end()) known = digests.emplace(link.agency, undatedAgencyDigest(s, link.agency)).first;
    if (known->second && known->second != link.digest) addOnce(in.staleLinkAgencies, link.agency);
  }
  if (soon.count == 0) return;
  if (paidAgency(*in.result, soon.agencies.front())) soon.sheetAgency = soon.agencies.front();
  in.expiringLinks = std::move(soon);
}

}  // namespace tb::session
