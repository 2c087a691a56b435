#include "sample_season.h"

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
  if (!round.empty()) r.passthrough["회차"] = round;
  return r;
}

}  // namespace

import::FileInterpretation sampleInterpretation() {
  import::FileInterpretation fi;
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
      d.id = r.subjectId;
      d.nick = r.subjectNick;
      d.amount = r.amount;
      d.amount2 = r.amount2;
      d.count = 1;
      d.bySource[r.source] = r.amount;
      g.donors.push_back(d);
    }
    g.uniqueSubjects = int64_t(g.donors.size());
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

std::vector<outputs::OutputFile> sampleOutputs() {
  const std::string day = "2026-10-05";
  auto fi = sampleInterpretation();
  std::vector<outputs::OutputFile> files;
  for (const auto& g : fi.result.groups) {
    std::vector<const import::DonationRow*> rows;
    for (const auto& r : fi.rows)
      if (r.group == g.name) rows.push_back(&r);
    outputs::StatementOptions o;
    o.title = g.name;
    o.unitKrw = 1;
    o.madeOn = day;
    files.push_back({"group-" + std::to_string(files.size()) + ".xlsx",
                     xlsx::workbookToBuffer(outputs::buildGroupWorkbook(g, rows, o), day)});
  }
  files.push_back({"manager.xlsx", xlsx::workbookToBuffer(outputs::buildManagerWorkbook(fi.result, {"후원내역", 1, ""}), day)});
  outputs::RoundLedgerOptions lo;
  lo.title = "봄 시즌";
  lo.roundOrder = fi.rounds;
  lo.roundDates = fi.roundDates;
  files.push_back({"ledger.xlsx", xlsx::workbookToBuffer(outputs::buildRoundLedgerWorkbook(fi.rows, lo), day)});
  return files;
}

}  // namespace tb::testing
