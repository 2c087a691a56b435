/*
 * Plans the season's files as paths paired with functions that build their bytes, and runs those
 * functions when the files are wanted. Planning settles what the files have in common, namely the
 * title, font, document numbers and a settlement copy with hold checks, in one Shared object that
 * the functions keep alive together. The scope and the presence of a settlement decide which files
 * enter the list, and the order of the pushes is the order of the bundle. The functions also read
 * the caller's input through a pointer, so it must stay in place and unchanged until the last one
 * has run.
 */
#include "core/outputs/export_bundle.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "core/engine/accounts.h"
#include "core/format/korean.h"
#include "core/outputs/agency_statement.h"
#include "core/outputs/bank_transfer.h"
#include "core/outputs/file_names.h"
#include "core/outputs/group_workbook.h"
#include "core/outputs/house_style.h"
#include "core/outputs/manager_report.h"
#include "core/outputs/round_ledger.h"
#include "core/outputs/season_workbook.h"
#include "core/outputs/statement_pages.h"
#include "core/outputs/statement_sheets.h"
#include "core/outputs/transfer_csv.h"
#include "core/xlsx/writer.h"

namespace tb::outputs {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// What every planned file shares: the settlement with the hold checks added,
// the document numbers, the titles and the font.
struct Shared {
  const ExportInput* in = nullptr;
  std::optional<engine::SettlementResult> payout;
  DocumentNumbers numbers{""};
  std::string title;
  std::string font;

  // Takes the workbook by value because the watermark is written into it before it is turned into
  // bytes. The mark has to go on first; the returned buffer is final.
  std::vector<uint8_t> book(xlsx::Workbook wb, bool watermark = true) const {
    if (watermark) applyWatermark(wb, in->watermark);
    return xlsx::workbookToBuffer(wb, in->madeOn);
  }
  StatementOptions statementOptions(const std::string& name) const {
    StatementOptions o;
    o.title = name;
    o.unitKrw = in->unitKrw;
    o.madeOn = in->madeOn;
    o.docNo = numbers.of("bj:" + name);
    o.signaturePng = in->signaturePng;
    o.fontName = font;
    return o;
  }
  PageContext pageContext() const { return {title, in->madeOn, &in->rounds, in->computed->roundDates}; }

  // The donation rows of one group, in file order; all groups are sorted out
  // in one pass the first time any is asked for.
  const std::vector<const import::DonationRow*>& rowsOf(const std::string& group) {
    // The first call fills the map that later makers reuse, so makers of one plan must not run at
    // the same time. The stored pointers lead into computed->rows, which must not grow or move
    // meanwhile.
    if (!rowsByGroup) {
      rowsByGroup.emplace();
      for (const auto& r : in->computed->rows) (*rowsByGroup)[r.group].push_back(&r);
    }
    // Static, so that a group without donations can still be answered with a reference that
    // outlives the call.
    static const std::vector<const import::DonationRow*> kNone;
    auto it = rowsByGroup->find(group);
    return it == rowsByGroup->end() ? kNone : it->second;
  }
  std::optional<std::unordered_map<std::string, std::vector<const import::DonationRow*>>> rowsByGroup;
};

// An agency statement needs a member paid through the agency.
bool hasMembers(const engine::SettlementResult& result, const engine::Recipient& agency) {
  // Both conditions must hold for one row: it is paid to the agency and its name is among the
  // members. A row paid to the agency under a name outside that list doesn't count.
  for (const auto& row : result.rows)
    if (row.payee == agency.name &&
        std::find(agency.members.begin(), agency.members.end(), row.name) != agency.members.end())
      return true;
  return false;
}

}  // namespace

std::string watermarkLabel(const std::string& id) {
  if (id == "confidential") return "대외비";
  if (id == "copy") return "사본";
  if (id == "review") return "검토용";
  return "";
}

// Works on its own copy of the settlement, so the caller's checks stay as they were and planning
// twice does not add the same hold twice.
engine::SettlementResult withHoldChecks(engine::SettlementResult result, const import::OrderedMap<HoldNote>& holds) {
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    // The key is made from kind and name, so a hold on an agency doesn't touch a person of the
    // same name.
    const HoldNote* h = holds.find(engine::recipientKey(r.kind, r.name));
    if (!h) continue;
    result.checks.push_back({"지급보류", r.name, r.transferKrw,
                             format::count(double(r.transferKrw)) + "원을 보류했어요 (" + h->reason +
                                 "). 은행 대량이체 파일에서 뺐어요"});
  }
  return result;
}

std::vector<PlannedFile> planExport(const ExportInput& in, ExportScope scope) {
  std::vector<PlannedFile> plan;
  // Without the interpreted file nothing is planned, even when a settlement is present.
  if (!in.computed) return plan;
  const import::FileInterpretation& fi = *in.computed;
  // Each maker captures this pointer by value, so the shared data lives on after planExport
  // returns, for as long as one maker exists.
  auto sh = std::make_shared<Shared>();
  sh->in = &in;
  sh->title = exportTitle(in.fileName, in.payout ? in.payout->config.season : "");
  sh->font = in.fontName.empty() ? kFontOther : in.fontName;
  // Keys are registered during planning, so a document's number does not depend on which files are
  // made or in what order. The "bj:" and "ag:" prefixes keep a person and an agency of the same
  // name apart.
  sh->numbers = DocumentNumbers(in.madeOn);
  if (in.payout) {
    sh->payout = withHoldChecks(*in.payout, in.marks.holds);
    for (const auto& r : sh->payout->rows)
      if (!r.isUnassigned) sh->numbers.assign("bj:" + r.name);
    for (const auto& r : sh->payout->recipients)
      if (r.kind == "agency") sh->numbers.assign("ag:" + r.name);
  }
  // Makers below hold references to rows and recipients inside this copy, so sh->payout must not
  // be reassigned or resized once the plan is being built.
  const std::optional<engine::SettlementResult>& payout = sh->payout;

  if (scope == ExportScope::all) {
    for (const auto& g : fi.result.groups) {
      plan.push_back({"BJ별_정산/" + safeFileName(g.name) + ".xlsx", [sh, &g] {
                        const ExportInput& in = *sh->in;
                        const auto& rows = sh->rowsOf(g.name);
                        StatementOptions o = sh->statementOptions(g.name);
                        o.roundDates = in.computed->roundDates;
                        // Whether the group has a payout row of the same name decides between the
                        // workbook with settlement figures and the one with donations alone. If
                        // several rows carry the name, the last is used.
                        const engine::PayoutRow* row = nullptr;
                        if (sh->payout)
                          for (const auto& r : sh->payout->rows)
                            if (r.name == g.name) row = &r;
                        return sh->book(row ? buildGroupPayoutWorkbook(g, rows, *row, sh->payout->config,
                                                                       in.rounds.find(g.name), o)
                                            : buildGroupWorkbook(g, rows, o));
                      }});
    }
    if (payout) {
      for (const auto& r : payout->rows) {
        // People in the settlement who have no group in the donation file get a workbook built
        // from their payout row alone; the others were planned in the loop above.
        bool isGroup = false;
        for (const auto& g : fi.result.groups) isGroup |= g.name == r.name;
        if (isGroup) continue;
        plan.push_back({"BJ별_정산/" + safeFileName(r.name) + ".xlsx", [sh, &r] {
                          return sh->book(buildPayoutOnlyWorkbook(r, sh->payout->config, sh->statementOptions(r.name)));
                        }});
      }
    }
    plan.push_back({"담당자_보고용.xlsx", [sh] {
                      const ExportInput& in = *sh->in;
                      return sh->book(
                          buildManagerWorkbook(in.computed->result, {withoutExtension(in.fileName), in.unitKrw, sh->font}));
                    }});
  }
  if (payout) {
    plan.push_back({"대표_시즌_최종집계.xlsx", [sh] {
                      const ExportInput& in = *sh->in;
                      SeasonOptions so;
                      so.title = sh->title;
                      so.madeOn = in.madeOn;
                      // A missing withholding report is replaced by an empty one, so the season
                      // workbook receives a value either way.
                      so.withholding = in.withholding ? in.withholding
                                                      : std::optional<engine::WithholdingReport>(engine::WithholdingReport{});
                      so.signaturePng = in.signaturePng;
                      so.hideProfit = in.hideProfit;
                      so.fontName = sh->font;
                      return sh->book(buildSeasonPayoutWorkbook(*sh->payout, so));
                    }});
  }
  if (scope == ExportScope::all && !fi.rounds.empty()) {
    plan.push_back({"회차_장부.xlsx", [sh] {
                      const ExportInput& in = *sh->in;
                      RoundLedgerOptions lo;
                      lo.title = sh->title;
                      lo.unitKrw = in.unitKrw;
                      lo.contribution = in.computed->contribution;
                      lo.ranks = in.roundRanks;
                      lo.roundDates = in.computed->roundDates;
                      lo.roundOrder = in.computed->rounds;
                      lo.fontName = sh->font;
                      return sh->book(buildRoundLedgerWorkbook(in.computed->rows, lo));
                    }});
  }
  // The files from here on are built from the settlement and belong to both scopes.
  if (!payout) return plan;

  for (const auto& r : payout->recipients) {
    if (r.kind != "agency" || !hasMembers(*payout, r)) continue;
    plan.push_back({"엔터별_정산서/" + safeFileName(r.name) + ".xlsx", [sh, &r] {
                      const ExportInput& in = *sh->in;
                      AgencyStatementOptions ao;
                      ao.title = sh->title;
                      ao.rounds = &in.rounds;
                      ao.madeOn = in.madeOn;
                      ao.docNo = sh->numbers.of("ag:" + r.name);
                      ao.signaturePng = in.signaturePng;
                      ao.fontName = sh->font;
                      auto wb = buildAgencyWorkbook(*sh->payout, r.name, ao);
                      // A failed build gives empty bytes, while the entry keeps its path and place
                      // in the plan; the page makers below do the same.
                      return wb.ok() ? sh->book(std::move(wb).value()) : std::vector<uint8_t>{};
                    }});
  }
  plan.push_back({"은행_대량이체.xlsx", [sh] {
                    BankWorkbookOptions bo;
                    bo.title = sh->title;
                    bo.marks = sh->in->marks;
                    bo.fontName = sh->font;
                    // The false leaves the watermark off the bank workbook, the one book here made
                    // without it.
                    return sh->book(buildBulkTransferWorkbook(*sh->payout, bo), false);
                  }});
  for (const auto& r : payout->recipients) {
    // Every agency gets a page, including one that hasMembers kept from having a statement
    // workbook.
    if (r.kind != "agency") continue;
    plan.push_back({"확인용_페이지/" + safeFileName(r.name) + ".html", [sh, &r] {
                      auto page = buildSharePage(*sh->payout, r.name, sh->pageContext(), r.kind);
                      return page.ok() ? bytesOf(page.value()) : std::vector<uint8_t>{};
                    }});
  }
  // The loop variable is itself a pointer, so it is captured by value; a reference to it would
  // dangle once the loop moves on.
  for (const auto* row : bjPageRows(*payout)) {
    plan.push_back({"BJ용_정산서/" + safeFileName(row->name) + ".html", [sh, row] {
                      auto page = buildBjPage(*sh->payout, row->name, sh->pageContext());
                      return page.ok() ? bytesOf(page.value()) : std::vector<uint8_t>{};
                    }});
  }
  plan.push_back({"이체_목록.csv", [sh] { return bytesOf(buildTransferCsv(*sh->payout, sh->in->marks.holds)); }});
  return plan;
}

std::vector<OutputFile> exportFiles(const ExportInput& input, ExportScope scope) {
  std::vector<OutputFile> files;
  // Equal paths are passed on as they are; buildZip renames the later ones when it packs the
  // files.
  for (auto& planned : planExport(input, scope)) files.push_back({planned.path, planned.make()});
  return files;
}

}  // namespace tb::outputs
