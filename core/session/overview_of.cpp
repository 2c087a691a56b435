/*
 * Gathers what a session holds into the season checks, the checks list and the overview JSON. The
 * season checks feed the checks inputs, and both the checks list and the overview are built from
 * those same inputs, so the two agree for one session and request. Nothing here changes the
 * session: the derived results are read as the last refresh left them, so an edit to the inputs
 * needs a refresh first. Without a settled payout the checks come out empty, while the overview is
 * still built, with a null result.
 */
#include "core/session/overview_of.h"

#include <algorithm>

#include "core/analysis/season_checks.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/accounts.h"
#include "core/engine/stored_fields.h"
#include "core/format/korean.h"
#include "core/outputs/export_marks.h"
#include "core/overview/overview.h"
#include "core/session/payment_lists.h"

namespace tb::session {
namespace {

// No list means every round is chosen; a list that is present but empty chooses none.
bool chosen(const std::optional<std::vector<std::string>>& rounds, const std::string& round) {
  return !rounds || std::find(rounds->begin(), rounds->end(), round) != rounds->end();
}

analysis::Holds holdsOf(const Session& s) {
  const auto* holds = s.inputs.state.holds.find(periodOf(s));
  return holds ? *holds : analysis::Holds{};
}

// The unassigned donations of the chosen rounds left to the company.
analysis::UnassignedInfo unassignedOf(const Session& s) {
  analysis::UnassignedInfo info;
  // Without an interpretation the answer mark is not looked at either, so answered keeps its
  // default even when the file is marked.
  if (!s.derived.computed) return info;
  int64_t units = 0;
  for (const auto& u : s.derived.computed->unassigned) {
    // A donation already assigned to someone is skipped here, while hasUnassignedDonations still
    // counts it.
    if (!chosen(s.inputs.choices.rounds, u.round) || !u.assignedTo.empty()) continue;
    ++info.count;
    units += u.amount;
  }
  // The units are added up first and turned into won once, so rounding down touches the total and
  // not each donation.
  info.krw = engine::wonFloor(units, engine::UnitWon::of(double(unitKrwOf(s))));
  const auto& marks = s.inputs.fileMarks;
  info.answered = std::find(marks.begin(), marks.end(), "unassigned") != marks.end();
  return info;
}

// Stays true after every donation has been assigned, because it asks whether the chosen rounds had
// such donations and not whether some are left.
bool hasUnassignedDonations(const Session& s) {
  if (!s.derived.computed) return false;
  const auto& list = s.derived.computed->unassigned;
  return std::any_of(list.begin(), list.end(), [&](const auto& u) { return chosen(s.inputs.choices.rounds, u.round); });
}

bool companyUnset(const Session& s) {
  // The full share is ambiguous: it may be a value nobody has touched or a deliberate answer.
  // Another value settles the question at once; for the full share the company step tells whether
  // it was answered.
  if (s.inputs.state.config.companyNetBp != engine::kFullBp) return false;
  for (const auto& step : steps(factsOf(s)))
    if (step.id == "company") return step.applies && !step.answered;
  return false;
}

bool held(const analysis::CheckListInputs& in, const std::string& key) {
  return std::find(in.heldKeys.begin(), in.heldKeys.end(), key) != in.heldKeys.end();
}

void addPayingInputs(const Session& s, const engine::SettlementResult& result, analysis::CheckListInputs& in) {
  const std::string period = periodOf(s);
  // The snapshot is a pointer into the session's state, so it is read here and not kept in the
  // inputs.
  if (auto final = currentFinal(s.inputs.state, period)) {
    for (const auto& c : changesSinceFinal(*final->snapshot, result)) in.finalChanges.push_back(c.text);
    if (const Json* excluded = engine::stored::member(*final->snapshot, "excluded"); excluded && excluded->is_array()) {
      const auto& now = s.inputs.choices.excluded;
      // Finds performers left out when finalizing who are paid again now. With A and B excluded in
      // the snapshot, only B excluded today and rows for both, A is listed. A name with no row in
      // today's result is passed over, since nothing is calculated for it.
      for (const auto& name : *excluded) {
        if (!name.is_string()) continue;
        const std::string n = name.get<std::string>();
        const bool calculated = std::any_of(result.rows.begin(), result.rows.end(), [&](const auto& r) { return r.name == n; });
        if (calculated && std::find(now.begin(), now.end(), n) == now.end()) in.reincluded.push_back(n);
      }
    }
  }
  const auto marks = outputs::paymentMarksOf(s.inputs.state, result, period);
  for (const auto& r : result.recipients) {
    const std::string key = engine::recipientKey(r.kind, r.name);
    const auto* change = marks.accountChanges.find(key);
    // Reads the held keys already collected in the inputs, so those must be filled before this
    // function runs. A held recipient's changed account is not reported.
    if (!change || held(in, key)) continue;
    in.changedAccounts.push_back({r.name, r.kind});
    // Keeps the earliest change date. The dates are compared as text, which gives date order only
    // while they are written year first with fixed widths.
    if (in.changedSince.empty() || change->on < in.changedSince) in.changedSince = change->on;
  }
}

}  // namespace

std::vector<engine::Check> seasonChecksOf(const Session& s) {
  const auto& payout = s.derived.settled.payout;
  if (!payout || !s.derived.computed) return {};
  auto checks = analysis::seasonChecks(*payout, holdsOf(s), unassignedOf(s), s.derived.computed->unread);
  // A payment marked, or a hold set, under another period of the season no
  // longer keeps the recipient out of the next bank file.
  for (const auto& other : marksElsewhere(s.inputs.state, *payout, periodOf(s))) {
    // The amount shown is the one recorded with the mark; a hold has none, so the check below
    // shows the current transfer instead.
    for (const auto& m : other.marks)
      checks.push_back({"다른기간이체", m.name, m.amount,
                        "「" + other.period + "」에 " + format::shortDate(m.on) + " 이체 완료로 표시돼 있어요. 이체 목록에서 이 정산으로 옮기지 않으면 은행 대량이체 파일에 다시 들어가요"});
    for (const auto& h : other.holds)
      checks.push_back({"다른기간보류", h.name, h.transferKrw,
                        "「" + other.period + "」에 " + format::shortDate(h.on) + " 보류로 표시돼 있어요 (" + h.reason +
                            "). 이체 목록에서 이 정산으로 옮기지 않으면 은행 대량이체 파일에 들어가요"});
  }
  return checks;
}

namespace {

std::optional<analysis::CheckListInputs> checkInputsOf(const Session& s, const CheckListRequest& request) {
  const auto& payout = s.derived.settled.payout;
  if (!payout || !s.derived.computed) return std::nullopt;
  analysis::CheckListInputs in;
  // Points into the session's payout, so the inputs must not outlive the session or be used across
  // a refresh.
  in.result = &*payout;
  in.seasonChecks = seasonChecksOf(s);
  if (auto c = carryOverOf(s)) in.carryOver = analysis::CheckListInputs::CarryOver{c->season, c->lines};
  const auto& config = s.inputs.state.config;
  if (auto due = engine::dueDate(config, s.inputs.today)) {
    const bool finalized = s.inputs.state.finals.contains(periodOf(s));
    // The amount is today's net total even when the period is finalized; the pay-date card prefers
    // the total stored in the snapshot.
    in.payStatus = engine::payStatus(*due, s.inputs.today, finalized, payout->summary.netTransferTotal);
  }
  in.companyUnset = companyUnset(s);
  in.hasUnassignedDonations = hasUnassignedDonations(s);
  // Must come before addPayingInputs, which skips the keys collected here. Filled later, held
  // recipients would show up among the changed accounts.
  for (const auto& [key, hold] : holdsOf(s)) in.heldKeys.push_back(key);
  addPayingInputs(s, *payout, in);
  if (request.links) addLinkInputs(s, *request.links, in);
  in.linksRefreshing = request.linksRefreshing;
  in.linkRefreshError = request.linkRefreshError;
  // The write log is passed on only when there is a changed account for it to explain.
  if (!in.changedAccounts.empty()) in.teamWrites = request.teamWrites;
  return in;
}

}  // namespace

std::vector<analysis::CheckEntry> checkListOf(const Session& s, const CheckListRequest& request) {
  auto in = checkInputsOf(s, request);
  return in ? analysis::checkList(*in) : std::vector<analysis::CheckEntry>{};
}

Json overviewOf(const Session& s, const OverviewRequest& request) {
  overview::OverviewInputs in;
  const auto& payout = s.derived.settled.payout;
  in.result = payout ? &*payout : nullptr;
  in.fi = s.derived.computed.get();
  in.state = &s.inputs.state;
  // Declared outside the block because the inputs keep a pointer to it until the overview has been
  // built.
  std::optional<engine::BaselineDelta> delta;
  if (payout && s.derived.prepared) {
    const engine::FileFacts ff = engine::factsOf(s.derived.prepared->fi, s.inputs.choices.rounds);
    delta = engine::baselineDelta(&s.derived.prepared->fi, &*payout, s.inputs.state, ff);
  }
  in.delta = delta ? &*delta : nullptr;
  in.selectedRounds = s.inputs.choices.rounds;
  in.excludedPerformers = s.inputs.choices.excluded;
  if (auto checks = checkInputsOf(s, request.checks)) {
    in.checks = analysis::checkList(*checks);
    // changedSince is empty when no account change was reported, and then there is no starting
    // date to list writes from.
    if (!checks->changedSince.empty()) in.writesSince = analysis::writesSince(checks->changedSince);
  }
  in.unitKrw = unitKrwOf(s);
  in.view = request.view;
  in.query = request.query;
  in.staff = request.staff;
  return overview::overviewOf(in);
}

}  // namespace tb::session
