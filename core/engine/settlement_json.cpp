// JSON of the settlement result, round breakdown and withholding report,
// with the field names the interface and the workbooks read.
#include "core/engine/settlement.h"

namespace tb::engine {
namespace {

using tb::import::jsonNumber;

Json pct(Bp bp) { return jsonNumber(pctOf(bp)); }

Json strings(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

Json lines(const std::vector<Line>& list) {
  Json out = Json::array();
  for (const auto& l : list) out.push_back(toJson(l));
  return out;
}

Json toJson(const P2pSite& s);
Json toJson(const WithholdingLine& l);

template <class T>
Json list(const std::vector<T>& items) {
  Json out = Json::array();
  for (const auto& i : items) out.push_back(toJson(i));
  return out;
}

Json toJson(const AgencyFeePart& p) {
  return Json{{"pct", pct(p.bp)}, {"members", strings(p.members)}, {"baseKrw", p.baseKrw},
              {"p2pKrw", p.p2pKrw}, {"feeKrw", p.feeKrw}};
}

Json toJson(const CodeGroup& g) { return Json{{"pct", pct(g.bp)}, {"names", strings(g.names)}, {"receiptKrw", g.receiptKrw}}; }

Json toJson(const P2pSite& s) {
  return Json{{"site", s.site}, {"label", s.label}, {"kind", s.kind}, {"p2p", s.p2p}, {"ruled", s.ruled},
              {"units", s.units}, {"krw", s.krw}, {"count", s.count}};
}

Json toJson(const P2pSummary& p) {
  return Json{{"units", p.units},
              {"krw", p.krw},
              {"count", p.count},
              {"sharePct", jsonNumber(static_cast<double>(p.shareTenths) / 10.0)},
              {"on", p.on},
              {"codePct", pct(p.codeBp)},
              {"agencyFeeSavedKrw", p.agencyFeeSavedKrw},
              {"sites", list(p.sites)},
              {"unconfirmed", p.unconfirmed}};
}

Json toJson(const RoundEntry& e) {
  Json sources = Json::array();
  for (const auto& s : e.sources) sources.push_back(Json{{"label", s.label}, {"grossKrw", s.grossKrw}});
  return Json{{"round", e.round},     {"sources", sources},       {"baseKrw", e.baseKrw},
              {"ratePct", pct(e.rateBp)}, {"shareKrw", e.shareKrw}, {"vatKrw", e.vatKrw},
              {"withholdingKrw", e.withholdingKrw}};
}

Json toJson(const WithholdingLine& l) {
  return Json{{"name", l.name},       {"kind", l.kind},           {"members", strings(l.members)},
              {"paidKrw", l.paidKrw}, {"incomeTax", l.incomeTax}, {"localTax", l.localTax}};
}

}  // namespace

Json toJson(const FeeLine& l) {
  return Json{{"label", l.label},       {"sources", strings(l.sources)},   {"units", l.units},
              {"count", l.count},       {"grossKrw", l.grossKrw},         {"deductPct", pct(l.deductBp)},
              {"perCountKrw", l.perCountKrw}, {"netKrw", l.netKrw}};
}

Json toJson(const Check& c) { return Json{{"type", c.type}, {"name", c.name}, {"amount", c.amount}, {"note", c.note}}; }

Json toJson(const PayoutRow& r) {
  Json out{{"name", r.name},
           {"isRepresentative", r.isRepresentative},
           {"isUnassigned", r.isUnassigned},
           {"isMcOnly", r.isMcOnly},
           {"ruleSource", r.ruleSource},
           {"rateFrom", r.rateFrom},
           {"basis", r.basis},
           {"basisLabel", r.basisLabel},
           {"shareBasis", r.shareBasis},
           {"quantity", r.quantity},
           {"grossKrw", r.grossKrw},
           {"sourceLines", list(r.sourceLines)},
           {"donationCount", r.donationCount},
           {"baseKrw", r.baseKrw},
           {"ratePct", pct(r.rateBp)},
           {"shareKrw", r.shareKrw},
           {"mcFeeKrw", r.mcFeeKrw},
           {"mcFeeNote", r.mcFeeNote},
           {"supports", lines(r.supports)},
           {"supportTotal", r.supportTotal},
           {"prizes", lines(r.prizes)},
           {"prizeTotal", r.prizeTotal},
           {"deductions", lines(r.deductions)},
           {"deductionTotal", r.deductionTotal},
           {"preTaxKrw", r.preTaxKrw},
           {"taxMode", r.taxMode},
           {"taxModeLabel", r.taxModeLabel},
           {"taxableKrw", r.taxableKrw},
           {"vatKrw", r.vatKrw},
           {"incomeTax", r.incomeTax},
           {"localTax", r.localTax},
           {"netPay", r.netPay},
           {"agency", r.agency},
           {"payee", r.payee},
           {"account", r.account},
           {"bizNo", r.bizNo}};
  if (r.note) out["note"] = *r.note;
  out["autoNotes"] = strings(r.autoNotes);
  out["companyReceiptKrw"] = r.companyReceiptKrw;
  out["codePct"] = pct(r.codeBp);
  out["codeFrom"] = r.codeFrom;
  out["agencyFeeShareKrw"] = r.agencyFeeShareKrw;
  out["agencyFeeBaseKrw"] = r.agencyFeeBaseKrw;
  out["agencyFeePct"] = pct(r.agencyFeeBp);
  out["agencyFeeFrom"] = r.agencyFeeFrom;
  out["p2pKrw"] = r.p2pKrw;
  out["companyShareKrw"] = r.companyShareKrw;
  return out;
}

Json toJson(const Recipient& r) {
  Json out{{"name", r.name},         {"kind", r.kind},       {"members", strings(r.members)},
           {"taxMode", r.taxMode},   {"taxModeLabel", r.taxModeLabel}, {"account", r.account},
           {"bizNo", r.bizNo}};
  if (r.note) out["note"] = *r.note;
  out["preTaxKrw"] = r.preTaxKrw;
  out["agencyFeePct"] = pct(r.agencyFeeBp);
  out["agencyFeeBaseKrw"] = r.agencyFeeBaseKrw;
  out["agencyFeeP2pKrw"] = r.agencyFeeP2pKrw;
  Json parts = Json::array();
  for (const auto& p : r.agencyFeeParts) parts.push_back(toJson(p));
  out["agencyFeeParts"] = std::move(parts);
  out["agencyFeeKrw"] = r.agencyFeeKrw;
  out["vatKrw"] = r.vatKrw;
  out["withholdingKrw"] = r.withholdingKrw;
  out["transferKrw"] = r.transferKrw;
  out["autoNotes"] = strings(r.autoNotes);
  return out;
}

Json toJson(const Summary& s) {
  Json groups = Json::array();
  for (const auto& g : s.codeGroups) groups.push_back(toJson(g));
  return Json{{"revenueUnits", s.revenueUnits},
              {"revenueGrossKrw", s.revenueGrossKrw},
              {"revenueNetKrw", s.revenueNetKrw},
              {"companyNetPct", pct(s.companyNetBp)},
              {"companyReceiptKrw", s.companyReceiptKrw},
              {"codeGroups", groups},
              {"payoutPreTaxTotal", s.payoutPreTaxTotal},
              {"mcFeeTotal", s.mcFeeTotal},
              {"agencyFeeTotal", s.agencyFeeTotal},
              {"vatTotal", s.vatTotal},
              {"withholdingTotal", s.withholdingTotal},
              {"netTransferTotal", s.netTransferTotal},
              {"expenses", lines(s.expenses)},
              {"expenseTotal", s.expenseTotal},
              {"unownedKrw", s.unownedKrw},
              {"prizeTotal", s.prizeTotal},
              {"companyShareTotal", s.companyShareTotal},
              {"p2p", s.p2p ? toJson(*s.p2p) : Json(nullptr)},
              {"profitKrw", s.profitKrw},
              {"marginPct", s.marginPct ? jsonNumber(*s.marginPct) : Json(nullptr)}};
}

Json toJson(const SettlementResult& r) {
  Json out{{"config", toJson(r.config)}, {"rows", list(r.rows)}, {"recipients", list(r.recipients)},
           {"checks", list(r.checks)}};
  if (r.excluded) out["excluded"] = strings(*r.excluded);
  out["summary"] = toJson(r.summary);
  return out;
}

Json toJson(const RoundBreakdown& b) {
  Json out = Json::object();
  for (const auto& [name, bj] : b) {
    Json rounds = Json::array();
    for (const auto& e : bj.rounds) rounds.push_back(toJson(e));
    out[name] = Json{{"rounds", rounds}, {"total", toJson(bj.total)}, {"roundingGap", bj.roundingGap}};
  }
  return out;
}

Json toJson(const WithholdingReport& w) {
  return Json{{"lines", list(w.lines)}, {"people", w.people},       {"paidKrw", w.paidKrw},
              {"incomeTax", w.incomeTax}, {"localTax", w.localTax}};
}

}  // namespace tb::engine
