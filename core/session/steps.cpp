/*
 * Builds the rows of the setting steps from one SettleFacts, without changing it. steps() walks
 * kSteps in order and asks the helpers for each step's question, hint, applicability and summary.
 * The helpers compare ids as text, so a new or renamed step needs its branches there as well; an
 * id without one gets an empty summary and applies whenever payout calculation is on. The state
 * pointer must be set, but the interpretation and the payout may be null, and the summaries change
 * with what is available.
 */
#include "core/session/steps.h"

#include <algorithm>

#include "core/engine/pay_schedule.h"
#include "core/engine/platform_presets.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"
#include "core/import/rounds.h"

namespace tb::session {
namespace {

using engine::Bp;
using engine::PayoutState;

constexpr std::string_view kDot = " · ";

// The order here is the order of the result. Empty hints are filled by hintOf, and {count} by
// questionOf. An array with fewer entries than kStepCount still compiles and ends in blank steps,
// so change the count together with the table.
const std::array<StepText, kStepCount> kSteps = {{
    {"platform", "플랫폼", "어느 플랫폼 방송을 정산할까요?",
     "고르면 그 플랫폼 규칙(수량 단위, 수수료, 지급 기준)이 한 번에 들어가요. 지급률 · 엔터 · BJ 설정은 플랫폼마다 따로 기억해요."},
    {"file", "후원 파일", "후원 파일을 올려 주세요",
     "팬더티비 CSV, 위플랩 방송 엑셀, 스트림 도네이트 엑셀(.xlsx). 여러 회차 파일을 한 번에 넣어도 돼요. 스트림 도네이트는 팬더티비 · 유튜브 · 치지직 파일을 알아서 가려요."},
    {"season", "시즌 이름", "시즌 이름을 정해 주세요", "엑셀 파일 이름과 정산서 제목에 들어가요."},
    {"fees", "수수료", "후원 수수료가 이렇게 맞나요?",
     "후원 종류마다 수수료(부가세 포함)를 빼고 지급률을 곱해요. 다르면 바로 고쳐 주세요."},
    {"company", "환전율 (코드)", "플랫폼이 회사에 몇 %를 정산해 주나요?",
     "환전율(코드)이에요. 회사가 받는 돈 계산에만 쓰고 BJ 지급에는 쓰지 않아요."},
    {"rate", "기본 지급률", "대부분의 BJ에게 몇 %를 주나요?", ""},
    {"agencyFee", "기본 엔터피", "대부분의 엔터에게 몇 %를 주나요?",
     "엔터(소속사)를 통해 받는 BJ 몫에 곱해서 회사가 엔터에 따로 줘요. 다른 엔터는 「엔터 (소속사)」에서 따로 정해요. 엔터가 없으면 0%."},
    {"rates", "BJ별 지급률", "지급률이 다른 BJ가 있나요?", ""},
    {"agency", "엔터 (소속사)", "엔터(소속사)를 통해 받는 BJ가 있나요?",
     "엔터 소속 BJ 몫은 엔터 한 곳으로 모아 보내요. 엔터피는 회사가 따로 줘요."},
    {"p2p", "P2P 사이트 후원", "P2P 사이트 아이디 후원이 {count}건 있어요. 엔터피를 줄까요?",
     "아이디 끝에 「@사이트」가 붙은 후원이에요. 카카오(@ka)는 일반 가입이라 일반 후원으로 세요. 팬더티비는 P2P 후원을 60%로만 환전해 줘요. BJ 지급은 어느 쪽이든 같아요."},
    {"mc", "MC비", "MC비를 받는 사람이 있나요?", "MC는 엑셀 전체 후원의 N%를 받아요. 회사가 부담해요."},
    {"tax", "세금", "대부분의 BJ는 세금을 어떻게 떼나요?", "다른 BJ만 아래에서 따로 골라요. 엔터 소속 BJ는 엔터 기준이에요."},
    {"ranks", "직급 상금", "직급별 상금이 있나요?",
     "회차마다 그 회차 직급의 상금을 지원금처럼 더해요. 상금이 없으면 비워 두세요."},
    {"unassigned", "주인 없는 후원", "BJ가 정해지지 않은 후원이 {count}건 있어요. 누구 것인가요?",
     "고르지 않으면 회사 몫으로 둬요. 매출에는 그대로 들어가요."},
    {"extras", "더하고 빼는 돈", "따로 더하거나 뺄 돈이 있나요?",
     "회차당 지원금(헤어·메이크업)·BJ 지원금·공제(선지급 등)와 시즌 운영 지출이에요."},
    {"payday", "정산일", "정산은 언제 해 주시나요?",
     "정해 두면 2일 전부터 보낼 돈과 함께 알려 드려요. 몰라도 괜찮아요, 나중에 한눈에 보기에서 정해도 돼요."},
}};

std::string pct(Bp bp) { return format::percent(engine::pctOf(bp)); }
std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }

// A separator is added once the output has text, so an empty first part leaves no mark: "" and "a"
// give "a". An empty part further on still gets its separator.
std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string withCount(std::string_view text, int64_t n) {
  std::string out(text);
  // The 7 is the length of "{count}". The first occurrence is replaced, and a text without one
  // comes back unchanged.
  if (auto at = out.find("{count}"); at != std::string::npos) out.replace(at, 7, countText(n));
  return out;
}

// The unassigned donations of the chosen rounds.
std::vector<const import::UnassignedEntry*> unassignedOf(const SettleFacts& f) {
  // The pointers lead into the interpretation and hold only as long as it does. No choice of
  // rounds means all of them, while a chosen but empty list matches nothing. Rounds are compared
  // as exact text.
  std::vector<const import::UnassignedEntry*> out;
  if (!f.file.computed) return out;
  for (const auto& u : f.file.computed->unassigned)
    if (!f.rounds || std::find(f.rounds->begin(), f.rounds->end(), u.round) != f.rounds->end()) out.push_back(&u);
  return out;
}

// Called for each step whether it applies or not, so a branch must cope with a missing
// interpretation or payout.
std::string summaryOf(std::string_view id, const SettleFacts& f) {
  const PayoutState& st = *f.state;
  const engine::SettlementConfig& c = st.config;
  const import::FileInterpretation* fi = f.file.computed;
  const engine::SettlementResult* r = f.payout;

  if (id == "platform") {
    if (!st.enabled) return "지급 계산 없이 후원 집계만";
    const auto* p = engine::findPreset(c.platform);
    return p ? std::string(p->label) : "고르지 않음";
  }
  if (id == "file") {
    if (!f.file.loaded) return "아직 없음";
    std::vector<std::string> parts;
    // One file is shown by its name, several by their number alone.
    if (f.fileNames.size() > 1) parts.push_back("파일 " + countText(int64_t(f.fileNames.size())) + "개");
    else if (!f.fileNames.empty()) parts.push_back(f.fileNames.front());
    if (fi) {
      std::vector<std::string> rounds;
      for (const auto& round : fi->rounds) rounds.push_back(import::normaliseRound(round));
      if (!rounds.empty()) parts.push_back(joined(rounds, ", "));
      parts.push_back("후원 " + countText(fi->rowCount) + "건");
    }
    return joined(parts, kDot);
  }
  if (id == "season") return engine::isBlank(c.season) ? "이름 없음" : c.season;
  if (id == "fees") {
    std::vector<std::string> parts;
    for (const auto& fee : c.sourceFees) {
      std::string part = (engine::isBlank(fee.label) ? std::string("이름 없음") : fee.label) + " " + pct(fee.deductBp);
      // The per-donation part appears only for a fee that has one.
      if (fee.perCountKrw > 0) part += " + 건당 " + format::won(fee.perCountKrw);
      parts.push_back(std::move(part));
    }
    return parts.empty() ? "없음" : joined(parts, kDot);
  }
  if (id == "company") {
    std::string out = "환전율 " + pct(c.companyNetBp);
    // With a payout, each conversion rate in use follows with the number of names under it.
    if (r)
      for (const auto& g : r->summary.codeGroups) out += std::string(kDot) + pct(g.bp) + " " + countText(int64_t(g.names.size())) + "명";
    return out;
  }
  if (id == "rate") return c.defaultRateBp ? pct(*c.defaultRateBp) : "아직 안 정함";
  if (id == "agencyFee") return c.defaultAgencyFeeBp ? pct(*c.defaultAgencyFeeBp) : "아직 안 정함 (0%)";
  if (id == "rates") {
    std::vector<std::string> own;
    if (r) {
      // The settled rows tell which rates really came from the BJ's own setting. Without a payout
      // the saved rules stand in, and these may include BJs who are not in the current file.
      for (const auto& row : r->rows)
        if (row.rateFrom == "bj") own.push_back(row.name + " " + pct(row.rateBp));
    } else {
      for (const auto& [name, rule] : st.rules)
        if (rule.rateBp) own.push_back(name + " " + pct(*rule.rateBp));
    }
    if (own.empty()) return "모두 기본 지급률";
    // At most four are named and the others counted: six BJs give four names and then " 외 2명".
    const size_t shown = std::min<size_t>(own.size(), 4);
    std::string out = joined({own.begin(), own.begin() + static_cast<std::ptrdiff_t>(shown)}, kDot);
    if (own.size() > shown) out += " 외 " + countText(int64_t(own.size() - shown)) + "명";
    return out;
  }
  if (id == "agency") {
    std::vector<std::string> parts;
    for (const auto& a : c.agencies) {
      if (engine::isBlank(a.name)) continue;
      // An agency's own fee comes first, then the default fee, then 0. Agencies with a blank name
      // are skipped, so a list holding nothing else reads as having none.
      parts.push_back(a.name + " " + pct(a.feeBp.value_or(c.defaultAgencyFeeBp.value_or(0))));
    }
    if (parts.empty()) return "없음 · 모두 개인 지급";
    std::string out = joined(parts, kDot);
    if (r && r->summary.agencyFeeTotal != 0) out += " · 엔터피 " + format::won(r->summary.agencyFeeTotal);
    return out;
  }
  if (id == "p2p") {
    if (!r || !r->summary.p2p) return "없음";
    const engine::P2pSummary& p = *r->summary.p2p;
    std::string out;
    if (p.on) {
      out = "엔터피 안 줌";
      // The P2P conversion rate is left out when source fees are set.
      if (c.sourceFees.empty()) out += " · 회사 환전 " + pct(p.codeBp);
    } else {
      out = "일반 후원과 같이";
    }
    out += std::string(kDot) + countText(p.count) + "건 " + format::won(p.krw) + " (" +
           format::percent(double(p.shareTenths) / 10) + ")";
    if (p.unconfirmed > 0) out += " · 처음 보는 사이트 " + countText(p.unconfirmed) + "곳 확인 필요";
    return out;
  }
  if (id == "mc") {
    std::vector<std::string> parts;
    for (const auto& m : c.mcFees)
      if (!engine::isBlank(m.name) && m.bp > 0) parts.push_back(m.name + " " + pct(m.bp));
    if (parts.empty()) return "없음";
    std::string out = joined(parts, kDot);
    if (r) out += std::string(kDot) + format::won(r->summary.mcFeeTotal);
    return out;
  }
  if (id == "tax") {
    std::string out = "대부분 " + format::taxModeLabel(c.defaultTaxMode);
    int64_t others = 0;
    for (const auto& [name, rule] : st.rules)
      if (rule.taxMode && *rule.taxMode != c.defaultTaxMode) ++others;
    if (others > 0) out += " · 다른 BJ " + countText(others) + "명";
    return out;
  }
  if (id == "ranks") {
    std::vector<std::string> prizes;
    for (const auto& p : c.rankPrizes)
      if (p.amount != 0) prizes.push_back(p.label + " " + format::won(p.amount));
    if (prizes.empty()) return "없음";
    // Three prizes are named and further ones only hinted at, without a number. The total that
    // follows is summed from the settled rows and stays 0 without a payout.
    const size_t shown = std::min<size_t>(prizes.size(), 3);
    std::string out = joined({prizes.begin(), prizes.begin() + static_cast<std::ptrdiff_t>(shown)}, kDot);
    if (prizes.size() > shown) out += " 외";
    int64_t total = 0;
    if (r)
      for (const auto& row : r->rows) total += row.prizeTotal;
    return out + " · 합계 " + format::won(total);
  }
  if (id == "unassigned") {
    const auto entries = unassignedOf(f);
    // Amounts are in donation units. Only entries without an assignee are summed, and the sum is
    // converted to won once. With units of 100 won and entries of 10, 20 and 30, the 20 assigned,
    // the text says one of three is assigned and 4,000 won remain with the company.
    int64_t assigned = 0, restUnits = 0;
    for (const auto* u : entries) {
      if (u->assignedTo.empty()) restUnits += u->amount;
      else ++assigned;
    }
    const int64_t rest = engine::wonFloor(restUnits, engine::UnitWon::of(double(f.unitKrw)));
    const int64_t n = int64_t(entries.size());
    if (assigned > 0)
      return countText(n) + "건 중 " + countText(assigned) + "건 BJ 지정 · 나머지 " + format::won(rest) + " 회사 몫";
    return countText(n) + "건 · " + format::won(rest) + " 모두 회사 몫";
  }
  if (id == "extras") {
    // These are numbers of entries, not sums of money, taken over the saved rules of all BJs.
    int64_t supports = 0, deductions = 0;
    for (const auto& [name, rule] : st.rules) {
      supports += int64_t(rule.supports.size());
      deductions += int64_t(rule.deductions.size());
    }
    std::vector<std::string> parts;
    if (c.roundSupportKrw && *c.roundSupportKrw > 0) parts.push_back("회차당 " + format::won(*c.roundSupportKrw));
    if (supports > 0) parts.push_back("지원금 " + countText(supports) + "건");
    if (deductions > 0) parts.push_back("공제 " + countText(deductions) + "건");
    if (!c.expenses.empty()) parts.push_back("운영 지출 " + countText(int64_t(c.expenses.size())) + "건");
    return parts.empty() ? "없음" : joined(parts, kDot);
  }
  if (id == "payday") {
    // Without a due date the cycle alone is named, if there is one. A date worked out from the
    // cycle is shown behind the cycle's label; a date from elsewhere stands by itself.
    auto due = engine::dueDate(c, f.today);
    if (!due) return c.payCycle ? engine::cycleLabel(*c.payCycle) : "정하지 않음";
    if (due->from == "cycle" && c.payCycle) return engine::cycleLabel(*c.payCycle) + " · 다음 " + engine::dateLabel(due->date);
    return engine::dateLabel(due->date);
  }
  return "";
}

// The order of the checks matters. Unassigned donations are asked about even when donations are
// merely counted, so that test stands before the one for payout calculation, which rules out the
// steps after it.
bool appliesOf(std::string_view id, const SettleFacts& f) {
  const PayoutState& st = *f.state;
  const bool on = st.enabled;
  const import::FileInterpretation* fi = f.file.computed;
  if (id == "platform" || id == "file") return true;
  if (id == "unassigned") return !unassignedOf(f).empty();
  if (!on) return false;
  // Fees and company are not exclusive: a basis other than net with source fees set shows both.
  if (id == "fees") return st.config.shareBasis == "net" || !st.config.sourceFees.empty();
  if (id == "company") return st.config.shareBasis != "net";
  if (id == "rates") return fi != nullptr;
  if (id == "p2p") return f.payout && f.payout->summary.p2p.has_value();
  // Needs an interpreted file, and then rounds, ranks in the file or prizes already set; any one
  // of the three is enough.
  if (id == "ranks") return fi && (!fi->rounds.empty() || !fi->fileRanks.empty() || !st.config.rankPrizes.empty());
  return true;
}

std::string questionOf(const StepText& t, const SettleFacts& f) {
  // The count falls back to 0 because the question is built even when the step does not apply.
  if (t.id == "p2p") return withCount(t.question, f.payout && f.payout->summary.p2p ? f.payout->summary.p2p->count : 0);
  if (t.id == "unassigned") return withCount(t.question, int64_t(unassignedOf(f).size()));
  return std::string(t.question);
}

std::string hintOf(const StepText& t, const SettleFacts& f) {
  const engine::SettlementConfig& c = f.state->config;
  // The rate is multiplied with a different amount on each basis, so the hint has to name the
  // right one.
  if (t.id == "rate")
    return c.shareBasis == "net" ? "수수료를 뺀 금액에 곱해요. 다른 BJ는 「BJ별 지급률」에서 따로 정해요."
                                 : "총 후원액에 곱해요. 다른 BJ는 「BJ별 지급률」에서 따로 정해요.";
  if (t.id == "rates")
    return c.defaultRateBp ? "비워 두면 기본 지급률(" + pct(*c.defaultRateBp) + ")을 따라요." : "비워 두면 기본 지급률을 따라요.";
  return std::string(t.hint);
}

}  // namespace

// These are the raw texts: {count} is not filled in and the hints set by hintOf are empty.
const std::array<StepText, kStepCount>& stepTexts() { return kSteps; }

// steps() looks up these three in f.fileMarks and the rest in the state's answers, so an answer
// about one file is not taken from the saved state.
bool isFileBound(std::string_view step) { return step == "file" || step == "unassigned" || step == "ranks"; }

bool isStep(std::string_view step) {
  return std::any_of(kSteps.begin(), kSteps.end(), [&](const StepText& t) { return t.id == step; });
}

// Steps that do not apply are returned as well, with applies false, so the length and order of the
// result stay fixed.
std::vector<Step> steps(const SettleFacts& f) {
  std::vector<Step> out;
  out.reserve(kSteps.size());
  const auto& answered = f.state->answered;
  for (const StepText& t : kSteps) {
    Step s;
    s.id = t.id;
    s.label = t.label;
    s.question = questionOf(t, f);
    s.hint = hintOf(t, f);
    s.applies = appliesOf(t.id, f);
    const auto& marks = isFileBound(t.id) ? f.fileMarks : answered;
    s.answered = std::find(marks.begin(), marks.end(), t.id) != marks.end();
    // The file step waits for a loaded file, whatever its mark says. Other steps wait for their
    // mark, and stay pending even while they do not apply, so read pending together with applies.
    s.pending = t.id == "file" ? !f.file.loaded : !s.answered;
    s.summary = summaryOf(t.id, f);
    if (t.id == "file") s.blocker = fileBlocker(f.file, *f.state);
    out.push_back(std::move(s));
  }
  return out;
}

Json toJson(const Step& s) {
  return Json{{"id", s.id},           {"label", s.label},       {"question", s.question},
              {"hint", s.hint},       {"applies", s.applies},   {"answered", s.answered},
              {"pending", s.pending}, {"summary", s.summary},   {"blocker", s.blocker ? Json(*s.blocker) : Json(nullptr)}};
}

}  // namespace tb::session
