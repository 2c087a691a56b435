/*
 * Builds the JSON of the transfer list: one line per recipient with badges and buttons, the
 * payment progress, and the card for finalizing the season. transferList looks up the paid marks
 * and holds of the given period once, hands them to lineOf for each recipient and adds the
 * summaries around the lines. Nothing is changed here: buttons that alter the state carry an edit
 * object describing the change. The result and state pointers in the inputs must be set, while the
 * baseline delta may be null. Recipients are matched by kind and name together, not by name alone.
 */
#include "core/session/transfer_list.h"

#include <algorithm>

#include "core/engine/accounts.h"
#include "core/engine/compute.h"
#include "core/engine/stored_fields.h"
#include "core/format/korean.h"
#include "core/outputs/export_marks.h"
#include "core/session/payment_lists.h"

namespace tb::session {
namespace {

using engine::Recipient;
using format::won;
using outputs::PaidStatus;

// Conditions changed since the last season: this many BJs are listed, the rest counted.
constexpr size_t kConditionLinesShown = 6;

// The edit and accessible name keys are left out when not given, rather than sent as null. An
// action without an edit, such as sharePage, is told apart by its id alone.
Json action(const std::string& id, const std::string& label, Json edit = nullptr,
            std::optional<std::string> accessibleName = std::nullopt) {
  Json a{{"id", id}, {"label", label}};
  if (accessibleName) a["accessibleName"] = *accessibleName;
  if (!edit.is_null()) a["edit"] = std::move(edit);
  return a;
}

Json recipientEdit(const char* op, const Recipient& r) { return Json{{"op", op}, {"kind", r.kind}, {"name", r.name}}; }

// An agency's line starts with its members and agency fee. The tax text falls back to the tax
// mode's label when taxNote has nothing to say about the two amounts.
std::string subLine(const Recipient& r) {
  std::string out;
  if (r.kind == "agency") {
    for (size_t i = 0; i < r.members.size(); ++i) out += (i ? ", " : "") + r.members[i];
    out += " · 엔터피 " + won(r.agencyFeeKrw) + " · ";
  }
  const std::string tax = format::taxNote(r.vatKrw, r.withholdingKrw);
  out += tax.empty() ? r.taxModeLabel : tax;
  if (!r.account.empty()) out += " · " + r.account;
  return out;
}

const char* statusName(PaidStatus s) {
  switch (s) {
    case PaidStatus::done: return "done";
    case PaidStatus::changed: return "changed";
    case PaidStatus::returned: return "returned";
    default: return "none";
  }
}

Json progressOf(const PaymentProgress& p) {
  // A total of 0 gives null, which also keeps 0 of 0 from matching the all-done case below.
  if (p.total == 0) return nullptr;
  Json out{{"total", p.total}, {"done", p.done}, {"changed", p.changed}, {"returned", p.returned},
           {"returnedKrw", p.returnedKrw}, {"remainingKrw", p.remainingKrw}};
  if (p.done == p.total) {
    out["text"] = std::to_string(p.total) + "곳 모두 이체 완료로 표시했어요";
    return out;
  }
  // The text stops before the amount, which is sent separately: 3 of 5 done gives 이체 완료 3/5곳 · 남은
  // 이체, and remainingText completes it.
  out["text"] = "이체 완료 " + std::to_string(p.done) + "/" + std::to_string(p.total) + "곳 · 남은 이체 ";
  out["remainingText"] = won(p.remainingKrw);
  Json notes = Json::array();
  if (p.done > 0) notes.push_back(" · 다시 받는 대량이체 파일에는 남은 곳만 들어가요");
  if (p.changed > 0) notes.push_back(" · 표시한 뒤 금액이 바뀐 곳 " + std::to_string(p.changed) + "곳");
  if (p.returned > 0) {
    notes.push_back(" · 돌아온 이체 " + std::to_string(p.returned) + "곳 " + won(p.returnedKrw));
    out["retransfer"] = action("retransfer", "돌아온 곳만 재이체 파일 받기");
  }
  out["notes"] = std::move(notes);
  return out;
}

std::optional<int64_t> deltaOf(const engine::BaselineDelta* delta, const Recipient& r) {
  if (!delta) return std::nullopt;
  // Kinds are compared only as agency or not, so other kinds count as the same here. A change of 0
  // is treated as no change and shows nothing.
  for (const auto& d : delta->recipients)
    if (d.name == r.name && (d.kind == "agency") == (r.kind == "agency") && d.deltaKrw != 0) return d.deltaKrw;
  return std::nullopt;
}

Json lineOf(const TransferListInputs& in, const Recipient& r, const engine::OrderedMap<engine::PaidMark>* marks,
            const engine::OrderedMap<engine::Hold>* holds, const std::vector<PeriodElsewhere>& elsewhere) {
  const std::string key = engine::recipientKey(r.kind, r.name);
  const engine::PaidMark* mark = marks ? outputs::paidMarkOf(*marks, *in.result, r) : nullptr;
  // The badges below read the mark without a null check, so paidStatusOf must give none for a null
  // mark, and returned only when the mark has a return day.
  const PaidStatus status = outputs::paidStatusOf(mark, r);
  const engine::Hold* hold = holds ? holds->find(key) : nullptr;
  // A recipient with a zero or negative transfer gets no returned, hold or paid button.
  const bool positive = r.transferKrw > 0;
  Json badges = Json::array();
  badges.push_back(r.kind == "agency" ? "엔터" : "개인");
  if (r.account.empty()) badges.push_back("계좌 미입력");
  if (r.transferKrw < 0) badges.push_back("회수 필요");
  if (status == PaidStatus::done) badges.push_back("이체 완료 · " + format::shortDate(mark->on));
  if (status == PaidStatus::changed) badges.push_back("금액 바뀜 · 표시 때 " + won(mark->amount));
  if (hold && positive) badges.push_back("보류 · " + hold->reason);
  if (status == PaidStatus::returned) badges.push_back("돌아옴 · " + format::shortDate(*mark->returned));

  Json actions = Json::array();
  const bool paidOrReturned = status == PaidStatus::done || status == PaidStatus::returned;
  if (positive && paidOrReturned)
    actions.push_back(status == PaidStatus::returned
                          ? action("returned", "돌아옴 지우기", recipientEdit("toggleReturnedMark", r))
                          : action("returned", "돌아왔어요", recipientEdit("toggleReturnedMark", r)));
  // The returned and hold buttons exclude each other: a transfer marked done or returned offers
  // the first, one unmarked or changed since its mark offers the second.
  if (positive && !paidOrReturned) {
    if (hold) {
      // A null reason in the same setHold edit releases the hold. To place one, the edit below has
      // no reason yet and the form lists those to choose from.
      Json edit = recipientEdit("setHold", r);
      edit["reason"] = nullptr;
      actions.push_back(action("hold", "보류 풀기", std::move(edit)));
    } else {
      Json form{{"reasons", Json::array()}, {"submit", "보류하기"}, {"cancel", "취소"}};
      for (auto reason : engine::kHoldReasons) form["reasons"].push_back(std::string(reason));
      Json a = action("hold", "보류", recipientEdit("setHold", r));
      a["form"] = std::move(form);
      actions.push_back(std::move(a));
    }
  }
  // A held recipient must be released before it can be marked as paid.
  if (positive && !hold) {
    static constexpr const char* kLabels[] = {"이체 완료", "다시 보냈어요", "완료 지우기", "다시 표시"};
    static constexpr const char* kNames[] = {" 이체 완료로 표시", " 다시 보낸 것으로 이체 완료 표시", " 이체 완료 지우기",
                                             " 지금 금액으로 이체 완료 다시 표시"};
    // The status's numeric value picks the text, so both arrays must keep the order of PaidStatus:
    // unmarked, returned, done, changed. Reordering the enum would put the wrong words on the
    // button without a compile error.
    const auto i = static_cast<size_t>(status);
    actions.push_back(action("paid", kLabels[i], recipientEdit("togglePaidMark", r), r.name + kNames[i]));
  }
  actions.push_back(action("sharePage", "확인용 페이지"));
  if (r.kind == "agency" && in.signIn) actions.push_back(action("agencyLink", "확인 링크"));
  if (r.kind == "agency") actions.push_back(action("printAgency", "정산서 인쇄"));

  // The held value tells of the hold alone, whatever the amount; the badge above and the totals in
  // transferList also ask for a positive transfer.
  Json line{{"key", key},
            {"kind", r.kind},
            {"name", r.name},
            {"transferKrw", r.transferKrw},
            {"amountText", won(r.transferKrw)},
            {"amountLabel", r.name + " 이체액 " + won(r.transferKrw) + " 계산 보기"},
            {"negative", r.transferKrw < 0},
            {"status", statusName(status)},
            {"held", hold != nullptr},
            {"badges", std::move(badges)},
            {"subLine", subLine(r)},
            {"actions", std::move(actions)}};
  if (hold) line["hold"] = Json{{"reason", hold->reason}, {"on", hold->on}};
  if (auto d = deltaOf(in.delta, r)) line["baselineDelta"] = Json{{"deltaKrw", *d}, {"text", format::signedWon(*d)}};
  // Warns when the same recipient is marked or held under another period, since that does not keep
  // them out of this period's bank file. Several findings are joined with a space into one text.
  std::string found;
  for (const auto& p : elsewhere) {
    for (const auto& m : p.marks)
      if (m.key == key)
        found += (found.empty() ? "" : " ") + ("「" + p.period + "」에 " + format::shortDate(m.on) + " " + won(m.amount) +
                                               (m.returned ? " 이체가 돌아온 것으로 표시돼 있어요" : " 이체 완료로 표시돼 있어요") +
                                               ". 은행 대량이체 파일에 다시 들어가요");
    for (const auto& h : p.holds)
      if (h.key == key)
        found += (found.empty() ? "" : " ") + ("「" + p.period + "」에 " + format::shortDate(h.on) + " 보류로 표시돼 있어요 (" +
                                               h.reason + "). 이 정산에서는 보류돼 있지 않아 은행 대량이체 파일에 들어가요");
  }
  if (!found.empty()) line["elsewhere"] = found;
  return line;
}

Json goneLine(const engine::BaselineDelta* delta) {
  if (!delta || delta->gone.empty()) return nullptr;
  std::string list;
  for (const auto& g : delta->gone) {
    if (!list.empty()) list += " · ";
    list += g.name + (g.kind == "agency" ? " (엔터)" : "") + " " + won(g.transferKrw);
  }
  return "기준 조건에만 있던 받는 곳: " + list + " (지금은 이체 없음)";
}

std::string elsewhereText(const PeriodElsewhere& p) {
  // The sum takes in marks of returned transfers too. Marks of 300,000 and 200,000 won with one
  // hold read as 2 places with 500,000 won, joined to 1 held place; with only one kind, the other
  // half is left out.
  int64_t krw = 0;
  for (const auto& m : p.marks) krw += m.amount;
  const std::string paid = "이체 완료로 표시한 곳 " + std::to_string(p.marks.size()) + "곳 (" + won(krw) + ")";
  const std::string held = "보류한 곳 " + std::to_string(p.holds.size()) + "곳";
  const std::string what = p.holds.empty() ? paid : p.marks.empty() ? held : paid + "과 " + held;
  return "「" + p.period + "」에 " + what +
         "이 이 정산에는 표시돼 있지 않아요. 시즌 이름이나 회차가 바뀌었으면 이 정산으로 옮겨 주세요.";
}

Json elsewhereOf(const std::vector<PeriodElsewhere>& elsewhere) {
  Json out = Json::array();
  for (const auto& p : elsewhere) {
    Json keys = Json::array(), names = Json::array();
    const auto add = [&](const std::string& key, const std::string& name) {
      // A recipient with both a mark and a hold in the period is listed once. Keys and names grow
      // together, so the same position in both is the same recipient.
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
      keys.push_back(key);
      names.push_back(name);
    };
    for (const auto& m : p.marks) add(m.key, m.name);
    for (const auto& h : p.holds) add(h.key, h.name);
    out.push_back(Json{{"period", p.period},
                       {"keys", keys},
                       {"text", elsewhereText(p)},
                       {"names", names},
                       {"action", action("moveMarksHere", "이 정산으로 옮기기",
                                         Json{{"op", "moveMarksHere"}, {"from", p.period}, {"keys", keys}})}});
  }
  return out;
}

std::string payeeText(const std::string& payee, const std::string& name) { return payee == name ? "개인" : payee; }

// The BJs whose rate, payee or tax differ from the last finalized season.
Json conditionsSince(const Json& snapshot, const engine::SettlementResult& result) {
  const Json* rows = engine::stored::member(snapshot, "rows");
  std::vector<std::string> lines;
  for (const auto& row : result.rows) {
    const Json* before = rows && rows->is_object() ? engine::stored::member(*rows, row.name) : nullptr;
    // A BJ who was not in the last finalized season has nothing to compare with and is not counted
    // as changed.
    if (row.isUnassigned || !before || !before->is_object()) continue;
    std::vector<std::string> what;
    const auto rate = engine::stored::number(*before, "ratePct");
    // Rates are compared in basis points rather than as the stored percentage, so a stored 62.5 is
    // matched against 6250.
    if (rate && engine::basisPoints(*rate) != row.rateBp)
      what.push_back("지급률 " + format::percent(*rate) + " → " + format::percent(engine::pctOf(row.rateBp)));
    const std::string payee = engine::stored::text(*before, "payee");
    // An empty stored payee counts as unknown, not as a change; the tax mode below is treated the
    // same way.
    if (!payee.empty() && payee != row.payee)
      what.push_back("받는 곳 " + payeeText(payee, row.name) + " → " + payeeText(row.payee, row.name));
    const std::string tax = engine::stored::text(*before, "taxMode");
    if (!tax.empty() && tax != row.taxMode)
      what.push_back("세금 " + format::taxModeLabel(tax) + " → " + format::taxModeLabel(row.taxMode));
    if (what.empty()) continue;
    std::string line = row.name;
    for (size_t i = 0; i < what.size(); ++i) line += (i ? " · " : " ") + what[i];
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return nullptr;
  const std::string season = engine::stored::text(snapshot, "season");
  Json shown = Json::array();
  // With 9 changed BJs the heading says 9, six lines are shown and the rest reads 외 3명.
  for (size_t i = 0; i < lines.size() && i < kConditionLinesShown; ++i) shown.push_back(lines[i]);
  Json out{{"heading", "지난 확정(" + (season.empty() ? std::string("이번 시즌") : season) + " · " +
                           format::shortDate(engine::stored::text(snapshot, "on")) + ")과 지급 조건이 다른 BJ " +
                           std::to_string(lines.size()) + "명"},
           {"lines", std::move(shown)}};
  if (lines.size() > kConditionLinesShown)
    out["more"] = "외 " + std::to_string(lines.size() - kConditionLinesShown) + "명";
  return out;
}

std::string seasonLabel(const std::string& season) { return season.empty() ? "이번 시즌" : season; }

Json finalCard(const TransferListInputs& in) {
  const auto& result = *in.result;
  Json card{{"heading", "시즌 확정"}};
  int64_t positive = 0;
  for (const auto& r : result.recipients)
    if (r.transferKrw > 0) ++positive;
  // A finalized period is compared with its snapshot and can be cleared; an open one offers to
  // finalize and lists conditions changed since the last final.
  if (auto final = currentFinal(*in.state, in.period)) {
    const Json& snap = *final->snapshot;
    const std::string on = engine::stored::text(snap, "on");
    const auto total = engine::stored::number(snap, "transferTotal");
    card["finalized"] = true;
    card["side"] = format::shortDate(on) + " 확정 · 이체 " + won(total ? static_cast<int64_t>(*total) : 0);
    const auto changes = changesSinceFinal(snap, result);
    Json list = Json::array();
    for (const auto& c : changes) list.push_back(c.text);
    card["changes"] = std::move(list);
    card["text"] = changes.empty() ? "확정한 뒤 바뀐 곳이 없어요. 이체 목록 그대로 보내면 돼요."
                                   : "확정한 뒤 이체액이 바뀐 곳이 " + std::to_string(changes.size()) +
                                         "곳 있어요. 맞게 고친 것이면 다시 확정해 주세요.";
    // Sent with every finalized card, not just after the button was pressed.
    card["justFinalized"] = Json{{"text", seasonLabel(result.config.season) + " 확정했어요."},
                                 {"next", positive > 0 ? "이제 이체 목록 " + std::to_string(positive) +
                                                             "곳에 보내고 「이체 완료」를 눌러 주세요."
                                                       : "보낼 이체가 없어요."},
                                 {"toList", positive > 0 ? Json("이체 목록으로") : Json(nullptr)}};
    Json buttons = Json::array();
    // Without changes there is nothing to finalize again, so clearing is then the only button.
    if (!changes.empty()) buttons.push_back(action("finalize", "지금 값으로 다시 확정", Json{{"op", "finalizeSeason"}}));
    Json clear = action("clearFinal", "확정 지우기", Json{{"op", "clearFinal"}});
    clear["confirm"] = Json{{"text", seasonLabel(result.config.season) + " 확정(" + format::shortDate(on) +
                                         ")을 지우면 확정 뒤 바뀐 이체를 더 비교하지 않아요"},
                            {"label", "확정 지우기"}};
    buttons.push_back(std::move(clear));
    card["buttons"] = std::move(buttons);
  } else {
    card["finalized"] = false;
    card["text"] = std::string("확정하면 지금 이체액을 ") + (in.desktop ? "이 PC" : "이 브라우저") +
                   "에 남기고, 계산이 바뀌면 알려 드려요.";
    card["buttons"] = Json::array({action("finalize", "이 시즌 확정", Json{{"op", "finalizeSeason"}})});
    // The inner null check leaves lastFinal out when no BJ's conditions differ.
    if (auto last = lastFinal(*in.state, result.config.season))
      if (Json since = conditionsSince(*last->snapshot, result); !since.is_null()) card["lastFinal"] = std::move(since);
  }
  return card;
}

}  // namespace

Json transferList(const TransferListInputs& in) {
  const auto& result = *in.result;
  const auto& state = *in.state;
  // Both pointers are null when the period has no marks or no holds, which lineOf allows for.
  const auto* marks = state.paid.find(in.period);
  const auto* holds = state.holds.find(in.period);
  const auto elsewhere = marksElsewhere(state, result, in.period);

  int64_t noAccount = 0, heldCount = 0, heldKrw = 0;
  Json lines = Json::array();
  for (const auto& r : result.recipients) {
    if (r.transferKrw > 0 && r.account.empty()) ++noAccount;
    // Only holds on money to be sent count, since the hold line speaks of transfers left out of
    // the bank file.
    if (r.transferKrw > 0 && holds && holds->contains(engine::recipientKey(r.kind, r.name))) {
      ++heldCount;
      heldKrw += r.transferKrw;
    }
    lines.push_back(lineOf(in, r, marks, holds, elsewhere));
  }
  const auto n = static_cast<int64_t>(result.recipients.size());
  Json out{{"period", in.period},
           {"heading", "이체 목록 " + std::to_string(n) + "곳"},
           {"total", "합계 " + won(result.summary.netTransferTotal)},
           {"totalKrw", result.summary.netTransferTotal},
           {"lines", std::move(lines)},
           {"progress", progressOf(paymentProgress(state, result, in.period))},
           {"gone", goneLine(in.delta)},
           {"elsewhere", elsewhereOf(elsewhere)},
           {"final", finalCard(in)}};
  // The account link is offered even when no account is missing; the count is then an empty text.
  if (n > 0)
    out["accounts"] = Json{{"text", noAccount > 0 ? "계좌 미입력 " + std::to_string(noAccount) + "곳 · " : ""},
                           {"link", "엑셀에서 계좌 한 번에 넣기"}};
  out["holdLine"] = heldCount > 0 ? Json("지급 보류 " + std::to_string(heldCount) + "곳 · " + won(heldKrw) +
                                         " (은행 대량이체 파일에서 뺐어요)")
                                  : Json(nullptr);
  if (n == 0) out["empty"] = "보낼 돈이 있는 곳이 없어요. BJ 지급률이나 지원금을 확인해 주세요.";
  const auto notes = outputs::paymentMarksOf(state, result, in.period);
  Json changed = Json::array(), paid = Json::array();
  for (const auto& [key, c] : notes.accountChanges.items()) {
    // Name and account stay empty when the changed key has no recipient in this settlement.
    std::string name, now;
    for (const auto& r : result.recipients)
      if (engine::recipientKey(r.kind, r.name) == key) {
        name = r.name;
        now = r.account;
      }
    changed.push_back(Json{{"key", key}, {"name", name}, {"was", c.was}, {"now", now}, {"on", c.on}, {"returned", c.returned}});
  }
  for (const auto& [key, p] : notes.alreadyPaid.items())
    paid.push_back(Json{{"key", key}, {"on", p.on}, {"was", p.was}, {"changed", p.changed}});
  out["changedAccounts"] = std::move(changed);
  out["paidNotes"] = std::move(paid);
  return out;
}

}  // namespace tb::session
