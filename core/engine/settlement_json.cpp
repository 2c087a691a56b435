// JSON of the settlement result, round breakdown and withholding report,
// with the field names the interface and the workbooks read.
#include "core/engine/settlement.h"

namespace tb::engine {
namespace {

using tb::import::jsonNumber;

// Rates are kept as integer basis points in the engine and leave it as percentages, which is why
// the fields change their ending from Bp to Pct.
Json pct(Bp bp) { return jsonNumber(pctOf(bp)); }

// Room for the fields of the large objects (a few optional ones included).
constexpr size_t kPayoutRowFields = 52, kRecipientFields = 20, kResultFields = 6;

// An empty object with room for its fields. Ordered objects keep their
// fields in a vector whose elements (with const keys) are copied, nested
// values and all, each time it grows; reserving first avoids that.
Json objectWithRoom(size_t fields) {
  Json out = Json::object();
  // get_ref reaches the container behind the JSON value, since the value itself offers no reserve.
  // It needs a value that already is an object, hence Json::object() first.
  out.get_ref<Json::object_t&>().reserve(fields);
  return out;
}

// Appends a field whose key the object does not hold yet, without searching
// the keys one by one as ordered objects do.
void put(Json& object, const char* key, Json value) {
  // Nothing checks for duplicates here: putting the same key twice would leave two entries with
  // that key in the object and in its text.
  object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

Json strings(const std::vector<std::string>& list) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

Json lines(const std::vector<Line>& list) {
  Json out = Json::array();
  for (const auto& l : list) out.push_back(toJson(l));
  return out;
}

// These two must be declared before the list template. Inside it, toJson is looked up where the
// template is defined and, through the argument's type, in tb::engine; the second lookup does not
// see into this unnamed namespace. Without the declarations, list would not compile for these
// types.
Json toJson(const P2pSite& s);
Json toJson(const WithholdingLine& l);

// Works for types whose toJson is declared in the header or above this point. AgencyFeePart,
// CodeGroup and RoundEntry get theirs further down in the unnamed namespace, so their callers loop
// by hand.
template <class T>
Json list(const std::vector<T>& items) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(items.size());
  for (const auto& i : items) out.push_back(toJson(i));
  return out;
}

Json toJson(const AgencyFeePart& p) {
  // The braces become an object because each inner pair starts with a string; one entry of another
  // shape would turn the whole value into an array.
  return Json{{"pct", pct(p.bp)}, {"members", strings(p.members)}, {"baseKrw", p.baseKrw},
              {"p2pKrw", p.p2pKrw}, {"feeKrw", p.feeKrw}};
}

Json toJson(const CodeGroup& g) { return Json{{"pct", pct(g.bp)}, {"names", strings(g.names)}, {"receiptKrw", g.receiptKrw}}; }

Json toJson(const P2pSite& s) {
  return Json{{"site", s.site}, {"label", s.label}, {"kind", s.kind}, {"p2p", s.p2p}, {"ruled", s.ruled},
              {"units", s.units}, {"krw", s.krw}, {"count", s.count}};
}

// The share is stored in tenths of a percent to stay an integer, so shareTenths 123 is written as
// 12.3.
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

// Serves single rounds and the total of a performer alike, so both have the same fields.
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

// The exact netSub is left out; readers get netKrw, the whole-won figure. Recomputing a net from
// the written fields can therefore differ by the rounding.
Json toJson(const FeeLine& l) {
  return Json{{"label", l.label},       {"sources", strings(l.sources)},   {"units", l.units},
              {"count", l.count},       {"grossKrw", l.grossKrw},         {"deductPct", pct(l.deductBp)},
              {"perCountKrw", l.perCountKrw}, {"netKrw", l.netKrw}};
}

Json toJson(const Check& c) { return Json{{"type", c.type}, {"name", c.name}, {"amount", c.amount}, {"note", c.note}}; }

Json toJson(const PayoutRow& r) {
  // With a note the row has 47 fields, which fits the 52 reserved. Going past the reserve would
  // still give a correct object, but would bring back the copying on growth.
  Json out = objectWithRoom(kPayoutRowFields);
  put(out, "name", r.name);
  put(out, "isRepresentative", r.isRepresentative);
  put(out, "isUnassigned", r.isUnassigned);
  put(out, "isMcOnly", r.isMcOnly);
  put(out, "ruleSource", r.ruleSource);
  put(out, "rateFrom", r.rateFrom);
  put(out, "basis", r.basis);
  put(out, "basisLabel", r.basisLabel);
  put(out, "shareBasis", r.shareBasis);
  put(out, "quantity", r.quantity);
  put(out, "grossKrw", r.grossKrw);
  put(out, "sourceLines", list(r.sourceLines));
  put(out, "donationCount", r.donationCount);
  put(out, "baseKrw", r.baseKrw);
  put(out, "ratePct", pct(r.rateBp));
  put(out, "shareKrw", r.shareKrw);
  put(out, "mcFeeKrw", r.mcFeeKrw);
  put(out, "mcFeeNote", r.mcFeeNote);
  put(out, "supports", lines(r.supports));
  put(out, "supportTotal", r.supportTotal);
  put(out, "prizes", lines(r.prizes));
  put(out, "prizeTotal", r.prizeTotal);
  put(out, "deductions", lines(r.deductions));
  put(out, "deductionTotal", r.deductionTotal);
  put(out, "preTaxKrw", r.preTaxKrw);
  put(out, "taxMode", r.taxMode);
  put(out, "taxModeLabel", r.taxModeLabel);
  put(out, "taxableKrw", r.taxableKrw);
  put(out, "vatKrw", r.vatKrw);
  put(out, "incomeTax", r.incomeTax);
  put(out, "localTax", r.localTax);
  put(out, "netPay", r.netPay);
  put(out, "agency", r.agency);
  put(out, "payee", r.payee);
  put(out, "account", r.account);
  put(out, "bizNo", r.bizNo);
  // An absent note leaves the key out altogether, while a note that is set but empty is written as
  // an empty string. Its place after bizNo is also its place in the output.
  if (r.note) out["note"] = *r.note;
  put(out, "autoNotes", strings(r.autoNotes));
  put(out, "companyReceiptKrw", r.companyReceiptKrw);
  put(out, "codePct", pct(r.codeBp));
  put(out, "codeFrom", r.codeFrom);
  put(out, "agencyFeeShareKrw", r.agencyFeeShareKrw);
  put(out, "agencyFeeBaseKrw", r.agencyFeeBaseKrw);
  put(out, "agencyFeePct", pct(r.agencyFeeBp));
  put(out, "agencyFeeFrom", r.agencyFeeFrom);
  put(out, "p2pKrw", r.p2pKrw);
  put(out, "companyShareKrw", r.companyShareKrw);
  return out;
}

// The taxes on the agency fee alone are not written, because vatKrw and withholdingKrw already
// include them; a reader cannot split them again from this JSON.
Json toJson(const Recipient& r) {
  // 18 fields at most, within the 20 reserved.
  Json out = objectWithRoom(kRecipientFields);
  put(out, "name", r.name);
  put(out, "kind", r.kind);
  put(out, "members", strings(r.members));
  put(out, "taxMode", r.taxMode);
  put(out, "taxModeLabel", r.taxModeLabel);
  put(out, "account", r.account);
  put(out, "bizNo", r.bizNo);
  if (r.note) out["note"] = *r.note;
  put(out, "preTaxKrw", r.preTaxKrw);
  put(out, "agencyFeePct", pct(r.agencyFeeBp));
  put(out, "agencyFeeBaseKrw", r.agencyFeeBaseKrw);
  put(out, "agencyFeeP2pKrw", r.agencyFeeP2pKrw);
  // Built by hand because list cannot find the toJson of AgencyFeePart, then moved so that the
  // nested parts are not copied.
  Json parts = Json::array();
  for (const auto& p : r.agencyFeeParts) parts.push_back(toJson(p));
  put(out, "agencyFeeParts", std::move(parts));
  put(out, "agencyFeeKrw", r.agencyFeeKrw);
  put(out, "vatKrw", r.vatKrw);
  put(out, "withholdingKrw", r.withholdingKrw);
  put(out, "transferKrw", r.transferKrw);
  put(out, "autoNotes", strings(r.autoNotes));
  return out;
}

// A missing p2p summary or margin is written as null, so these keys are present in every summary,
// unlike the optional note of rows and recipients. The revenueLines are not part of this JSON.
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
  // The reserve of 6 is exact when excluded is set, so a further field needs a larger constant.
  Json out = objectWithRoom(kResultFields);
  put(out, "config", toJson(r.config));
  put(out, "rows", list(r.rows));
  put(out, "recipients", list(r.recipients));
  put(out, "checks", list(r.checks));
  // An unset list drops the key, while a list that is set but empty gives [], so readers can tell
  // the two apart.
  if (r.excluded) out["excluded"] = strings(*r.excluded);
  put(out, "summary", toJson(r.summary));
  return out;
}

Json toJson(const RoundBreakdown& b) {
  Json out = Json::object();
  for (const auto& [name, bj] : b) {
    Json rounds = Json::array();
    for (const auto& e : bj.rounds) rounds.push_back(toJson(e));
    // Names are the keys here, so the object follows the order of the breakdown. Assignment by key
    // searches the earlier names first, which put would skip.
    out[name] = Json{{"rounds", rounds}, {"total", toJson(bj.total)}, {"roundingGap", bj.roundingGap}};
  }
  return out;
}

// The totals are copied from the report and not summed from the lines, so whoever fills the report
// must keep them in step.
Json toJson(const WithholdingReport& w) {
  return Json{{"lines", list(w.lines)}, {"people", w.people},       {"paidKrw", w.paidKrw},
              {"incomeTax", w.incomeTax}, {"localTax", w.localTax}};
}

}  // namespace tb::engine
