/*
 * Builds one small season in memory and carries it through the real settlement and export code, so
 * the tests have realistic files to work on. Hand-written donation rows are grouped and totalled
 * into an interpretation, which is settled together with fixed rules and a fixed configuration.
 * The export input combines that settlement, its breakdown by round and a pointer to the
 * interpretation. The settlement and the breakdown must use the same rules and configuration, or
 * their figures would not agree.
 */
#include "sample_season.h"

#include "core/engine/compute.h"
#include "core/engine/round_breakdown.h"
#include "core/outputs/group_workbook.h"
#include "core/outputs/manager_report.h"
#include "core/outputs/round_ledger.h"
#include "core/xlsx/writer.h"

#include <map>

namespace tb::testing {
namespace {

import::DonationRow row(std::string group, std::string round, std::string id, std::string nick, int64_t amount,
                        std::string source) {
  import::DonationRow r;
  r.group = std::move(group);
  r.subjectId = std::move(id);
  r.subjectNick = std::move(nick);
  r.amount = amount;
  r.amount2 = amount;
  r.source = std::move(source);
  r.timestamp = "2026-03-07 21:00:00";
  // Without a round the key is left out altogether, rather than stored with an empty value.
  if (!round.empty()) r.passthrough["회차"] = round;
  return r;
}

}  // namespace

import::FileInterpretation sampleInterpretation() {
  import::FileInterpretation fi;
  // The formula-like id, the tags in a nickname and the "&" in a group name show whether the
  // output formats escape text. The last row has no group, so neither group below counts it and it
  // appears as an issue instead. The totals thus cover four rows and 15,000 + 5,700 = 20,700 won.
  fi.rows = {row("하늘", "1회차", "sky01", "별빛", 12000, "웹"),   row("하늘", "2회차", "moon", "", 3000, "계좌"),
             row("바다 & 강", "1회차", "=HYPERLINK(\"x\")", "<b>닉</b>", 5000, "웹"),
             row("바다 & 강", "2회차", "wave", "파도", 700, "웹"), row("", "2회차", "lost", "누구", 100, "웹")};
  fi.rounds = {"1회차", "2회차"};
  fi.roundDates["1회차"] = "2026-03-07";
  fi.contribution = "none";
  for (const char* name : {"하늘", "바다 & 강"}) {
    import::Group g;
    g.name = name;
    std::map<std::string, import::Donor> donors;
    for (const auto& r : fi.rows) {
      if (r.group != name) continue;
      g.count += 1;
      g.totalAmount += r.amount;
      g.totalAmount2 += r.amount2;
      auto& s = g.bySource[r.source];
      s.amount += r.amount;
      s.amount2 += r.amount2;
      s.count += 1;
      import::Donor d;
      // Each row becomes a donor of its own, so ids must not repeat within a group; a repeated id
      // would be counted twice in uniqueSubjects.
      d.id = r.subjectId;
      d.nick = r.subjectNick;
      d.amount = r.amount;
      d.amount2 = r.amount2;
      d.count = 1;
      d.bySource[r.source] = r.amount;
      g.donors.push_back(d);
    }
    g.uniqueSubjects = int64_t(g.donors.size());
    // This needs a second pass because the share depends on the finished group total: 12,000 of
    // 15,000 is 80%. Ranks follow row order, so each group's rows must be listed from the largest
    // amount down.
    for (size_t i = 0; i < g.donors.size(); ++i) {
      g.donors[i].rank = int64_t(i + 1);
      g.donors[i].sharePct = 100.0 * double(g.donors[i].amount) / double(g.totalAmount);
    }
    fi.result.groups.push_back(g);
    fi.result.totals.count += g.count;
    fi.result.totals.totalAmount += g.totalAmount;
    fi.result.totals.totalAmount2 += g.totalAmount2;
    fi.result.totals.uniqueSubjects += g.uniqueSubjects;
  }
  fi.result.issues.push_back({5, "미지정", "", "lost", 100, "참여 BJ가 비어 있어요"});
  return fi;
}

namespace {

engine::SettlementConfig sampleConfig() {
  engine::SettlementConfig cfg;
  cfg.season = "2026 봄/시즌";
  cfg.unitKrw = 1;
  // Rates are in basis points: 6000 is 60%, and the agency's 1000 is 10%.
  cfg.defaultRateBp = 6000;
  cfg.agencies = {engine::AgencyRecord{"별빛엔터", 1000, "vat10", "국민 · 012-345-678901 · 별빛엔터"}};
  cfg.mcFees = {engine::McFee{"MC진", 500, "gross"}};
  cfg.expenses = {{"장소", 2000}};
  return cfg;
}

engine::Rules sampleRules() {
  engine::Rules rules;
  rules["하늘"].agency = "별빛엔터";
  rules["하늘"].supports = {{"교통비", 3000}, {"간식", 1000}};
  rules["바다 & 강"].rateBp = 5000;
  rules["바다 & 강"].taxMode = "withholding33";
  rules["바다 & 강"].deductions = {{"장비", 500}};
  rules["바다 & 강"].account = "신한 · 110-222-333444 · 바다";
  // No donation row belongs to this name; it is paid through the MC fee in the configuration, and
  // the rule only supplies its account.
  rules["MC진"].account = "우리 · 1002-333-444555 · 진";
  return rules;
}

}  // namespace

engine::SettlementResult sampleSettlement(const import::FileInterpretation& fi) {
  engine::FileFacts facts;
  return engine::compute(fi.result.groups, sampleRules(), sampleConfig(), facts);
}

outputs::ExportInput sampleExportInput(const import::FileInterpretation& fi, bool payout) {
  outputs::ExportInput in;
  in.fileName = "후원내역.csv";
  in.computed = &fi;
  if (payout) {
    in.payout = sampleSettlement(fi);
    in.rounds = engine::roundBreakdown(fi.rows, fi.rounds, sampleRules(), sampleConfig(), *in.payout);
  }
  in.unitKrw = 1;
  in.madeOn = "2026-10-05";
  in.watermark = "사본";
  return in;
}

std::vector<outputs::OutputFile> sampleOutputs() {
  // Static because the export input keeps a pointer to it; it is also built just once, however
  // often this is called.
  static const import::FileInterpretation fi = sampleInterpretation();
  return outputs::exportFiles(sampleExportInput(fi, true), outputs::ExportScope::all);
}

}  // namespace tb::testing
