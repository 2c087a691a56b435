#include "core/outputs/export_bundle.h"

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

}  // namespace

std::string watermarkLabel(const std::string& id) {
  if (id == "confidential") return "대외비";
  if (id == "copy") return "사본";
  if (id == "review") return "검토용";
  return "";
}

engine::SettlementResult withHoldChecks(engine::SettlementResult result, const import::OrderedMap<HoldNote>& holds) {
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    const HoldNote* h = holds.find(engine::recipientKey(r.kind, r.name));
    if (!h) continue;
    result.checks.push_back({"지급보류", r.name, r.transferKrw,
                             format::count(double(r.transferKrw)) + "원을 보류했어요 (" + h->reason +
                                 "). 은행 대량이체 파일에서 뺐어요"});
  }
  return result;
}

std::vector<OutputFile> exportFiles(const ExportInput& in, ExportScope scope) {
  std::vector<OutputFile> files;
  if (!in.computed) return files;
  const import::FileInterpretation& fi = *in.computed;
  const std::string day = in.madeOn;
  std::string title = exportTitle(in.fileName, in.payout ? in.payout->config.season : "");
  std::string font = in.fontName.empty() ? kFontOther : in.fontName;
  auto book = [&](xlsx::Workbook wb, bool watermark = true) {
    if (watermark) applyWatermark(wb, in.watermark);
    return xlsx::workbookToBuffer(wb, day);
  };

  std::optional<engine::SettlementResult> payout;
  if (in.payout) payout = withHoldChecks(*in.payout, in.marks.holds);
  DocumentNumbers numbers(day);
  if (payout) {
    for (const auto& r : payout->rows)
      if (!r.isUnassigned) numbers.assign("bj:" + r.name);
    for (const auto& r : payout->recipients)
      if (r.kind == "agency") numbers.assign("ag:" + r.name);
  }

  if (scope == ExportScope::all) {
    for (const auto& g : fi.result.groups) {
      std::vector<const import::DonationRow*> rows;
      for (const auto& r : fi.rows)
        if (r.group == g.name) rows.push_back(&r);
      StatementOptions o;
      o.title = g.name;
      o.unitKrw = in.unitKrw;
      o.roundDates = fi.roundDates;
      o.madeOn = day;
      o.docNo = numbers.of("bj:" + g.name);
      o.signaturePng = in.signaturePng;
      o.fontName = font;
      const engine::PayoutRow* row = nullptr;
      if (payout)
        for (const auto& r : payout->rows)
          if (r.name == g.name) row = &r;
      xlsx::Workbook wb = row ? buildGroupPayoutWorkbook(g, rows, *row, payout->config, in.rounds.find(g.name), o)
                              : buildGroupWorkbook(g, rows, o);
      files.push_back({"BJ별_정산/" + safeFileName(g.name) + ".xlsx", book(std::move(wb))});
    }
    if (payout) {
      for (const auto& r : payout->rows) {
        bool isGroup = false;
        for (const auto& g : fi.result.groups) isGroup |= g.name == r.name;
        if (isGroup) continue;
        StatementOptions o;
        o.title = r.name;
        o.unitKrw = in.unitKrw;
        o.madeOn = day;
        o.docNo = numbers.of("bj:" + r.name);
        o.signaturePng = in.signaturePng;
        o.fontName = font;
        files.push_back({"BJ별_정산/" + safeFileName(r.name) + ".xlsx",
                         book(buildPayoutOnlyWorkbook(r, payout->config, o))});
      }
    }
    files.push_back({"담당자_보고용.xlsx",
                     book(buildManagerWorkbook(fi.result, {withoutExtension(in.fileName), in.unitKrw, font}))});
  }
  if (payout) {
    SeasonOptions so;
    so.title = title;
    so.madeOn = day;
    so.withholding = in.withholding ? in.withholding : std::optional<engine::WithholdingReport>(engine::WithholdingReport{});
    so.signaturePng = in.signaturePng;
    so.hideProfit = in.hideProfit;
    so.fontName = font;
    files.push_back({"대표_시즌_최종집계.xlsx", book(buildSeasonPayoutWorkbook(*payout, so))});
  }
  if (scope == ExportScope::all && !fi.rounds.empty()) {
    RoundLedgerOptions lo;
    lo.title = title;
    lo.unitKrw = in.unitKrw;
    lo.contribution = fi.contribution;
    lo.ranks = in.roundRanks;
    lo.roundDates = fi.roundDates;
    lo.roundOrder = fi.rounds;
    lo.fontName = font;
    files.push_back({"회차_장부.xlsx", book(buildRoundLedgerWorkbook(fi.rows, lo))});
  }
  if (!payout) return files;

  for (const auto& r : payout->recipients) {
    if (r.kind != "agency") continue;
    AgencyStatementOptions ao;
    ao.title = title;
    ao.rounds = &in.rounds;
    ao.madeOn = day;
    ao.docNo = numbers.of("ag:" + r.name);
    ao.signaturePng = in.signaturePng;
    ao.fontName = font;
    auto wb = buildAgencyWorkbook(*payout, r.name, ao);
    if (wb.ok()) files.push_back({"엔터별_정산서/" + safeFileName(r.name) + ".xlsx", book(std::move(wb).value())});
  }
  BankWorkbookOptions bo;
  bo.title = title;
  bo.marks = in.marks;
  files.push_back({"은행_대량이체.xlsx", book(buildBulkTransferWorkbook(*payout, bo), false)});

  PageContext pc{title, day, &in.rounds, fi.roundDates};
  for (const auto& r : payout->recipients) {
    if (r.kind != "agency") continue;
    auto page = buildSharePage(*payout, r.name, pc);
    if (page.ok()) files.push_back({"확인용_페이지/" + safeFileName(r.name) + ".html", bytesOf(page.value())});
  }
  for (const auto* row : bjPageRows(*payout)) {
    auto page = buildBjPage(*payout, row->name, pc);
    if (page.ok()) files.push_back({"BJ용_정산서/" + safeFileName(row->name) + ".html", bytesOf(page.value())});
  }
  files.push_back({"이체_목록.csv", bytesOf(buildTransferCsv(*payout, in.marks.holds))});
  return files;
}

}  // namespace tb::outputs
