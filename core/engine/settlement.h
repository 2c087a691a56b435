// The settlement result and what it is computed from: file facts in, rows
// per BJ, recipients with transfer amounts, checks and the season summary
// out; plus the round breakdown and the withholding report derived from it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/arith.h"
#include "core/engine/payout_state.h"
#include "core/import/types.h"

namespace tb::engine {

using tb::import::MergedInto;
using tb::import::SourceTotal;
using tb::import::UnitTally;

// Facts of the loaded file beyond its groups (all optional).
struct FileFacts {
  std::optional<int64_t> revenueUnits;
  std::optional<OrderedMap<SourceTotal>> revenueBySource;
  std::optional<OrderedMap<OrderedMap<SourceTotal>>> revenueByGroup;
  std::optional<OrderedMap<OrderedMap<UnitTally>>> donorSitesByGroup;
  // round → BJ → rank label, rounds in round order with normalised names.
  std::optional<OrderedMap<OrderedMap<std::string>>> roundRanks;
  OrderedMap<UnitTally> assigned;
  std::optional<int64_t> unownedUnits;
  OrderedMap<int64_t> appearances;
  OrderedMap<MergedInto> merged;
  OrderedMap<UnitTally> excluded;
};

struct FeeLine {
  std::string label;
  std::vector<std::string> sources;
  int64_t units = 0;
  int64_t count = 0;
  int64_t grossKrw = 0;
  Bp deductBp = 0;
  int64_t perCountKrw = 0;
  int64_t netKrw = 0;
  i128 netSub = 0;  // exact net in 1/10000 won
};

struct Check {
  std::string type;
  std::string name;
  int64_t amount = 0;
  std::string note;
};

struct PayoutRow {
  std::string name;
  bool isRepresentative = false;
  bool isUnassigned = false;
  bool isMcOnly = false;
  std::string ruleSource;  // "saved" or "default"
  std::string rateFrom;    // "bj", "season" or "unset"
  std::string basis;
  std::string basisLabel;
  std::string shareBasis;
  int64_t quantity = 0;
  int64_t grossKrw = 0;
  std::vector<FeeLine> sourceLines;
  int64_t donationCount = 0;
  int64_t baseKrw = 0;
  Bp rateBp = 0;
  int64_t shareKrw = 0;
  int64_t mcFeeKrw = 0;
  std::string mcFeeNote;
  std::vector<Line> supports;
  int64_t supportTotal = 0;
  std::vector<Line> prizes;
  int64_t prizeTotal = 0;
  std::vector<Line> deductions;
  int64_t deductionTotal = 0;
  int64_t preTaxKrw = 0;
  std::string taxMode;
  std::string taxModeLabel;
  int64_t taxableKrw = 0;
  int64_t vatKrw = 0;
  int64_t incomeTax = 0;
  int64_t localTax = 0;
  int64_t netPay = 0;
  std::string agency;
  std::string payee;
  std::string account;
  std::string bizNo;
  std::optional<std::string> note;
  std::vector<std::string> autoNotes;
  int64_t companyReceiptKrw = 0;
  Bp codeBp = 0;
  std::string codeFrom;
  int64_t agencyFeeShareKrw = 0;
  int64_t agencyFeeBaseKrw = 0;
  Bp agencyFeeBp = 0;
  std::string agencyFeeFrom;
  int64_t p2pKrw = 0;
  int64_t companyShareKrw = 0;
  // Set when the payee is a registered agency other than the BJ itself.
  bool paidToAgency = false;
};

struct AgencyFeePart {
  Bp bp = 0;
  std::vector<std::string> members;
  int64_t baseKrw = 0;
  int64_t p2pKrw = 0;
  int64_t feeKrw = 0;
};

struct Recipient {
  std::string name;
  std::string kind;  // "agency" or "individual"
  std::vector<std::string> members;
  std::string taxMode;
  std::string taxModeLabel;
  std::string account;
  std::string bizNo;
  std::optional<std::string> note;
  int64_t preTaxKrw = 0;
  Bp agencyFeeBp = 0;
  int64_t agencyFeeBaseKrw = 0;
  int64_t agencyFeeP2pKrw = 0;
  std::vector<AgencyFeePart> agencyFeeParts;
  int64_t agencyFeeKrw = 0;
  int64_t vatKrw = 0;
  int64_t withholdingKrw = 0;
  int64_t transferKrw = 0;
  std::vector<std::string> autoNotes;
  // Taxes on the agency fee alone (part of vatKrw / withholdingKrw).
  int64_t feeVatKrw = 0;
  int64_t feeIncomeTax = 0;
  int64_t feeLocalTax = 0;
};

struct CodeGroup {
  Bp bp = 0;
  std::vector<std::string> names;
  int64_t receiptKrw = 0;
};

struct P2pSite {
  std::string site;
  std::string label;
  std::string kind;
  bool p2p = false;
  bool ruled = false;
  int64_t units = 0;
  int64_t krw = 0;
  int64_t count = 0;
};

struct P2pSummary {
  int64_t units = 0;
  int64_t krw = 0;
  int64_t count = 0;
  int64_t shareTenths = 0;  // sharePct × 10
  bool on = false;
  Bp codeBp = 0;
  int64_t agencyFeeSavedKrw = 0;
  std::vector<P2pSite> sites;
  int64_t unconfirmed = 0;
};

struct Summary {
  int64_t revenueUnits = 0;
  int64_t revenueGrossKrw = 0;
  int64_t revenueNetKrw = 0;
  Bp companyNetBp = 0;
  int64_t companyReceiptKrw = 0;
  std::vector<CodeGroup> codeGroups;
  int64_t payoutPreTaxTotal = 0;
  int64_t mcFeeTotal = 0;
  int64_t agencyFeeTotal = 0;
  int64_t vatTotal = 0;
  int64_t withholdingTotal = 0;
  int64_t netTransferTotal = 0;
  std::vector<Line> expenses;
  int64_t expenseTotal = 0;
  int64_t unownedKrw = 0;
  int64_t prizeTotal = 0;
  int64_t companyShareTotal = 0;
  std::optional<P2pSummary> p2p;
  int64_t profitKrw = 0;
  std::optional<double> marginPct;  // display figure, not money
  std::vector<FeeLine> revenueLines;  // the revenue's fee lines (with source fees)
};

struct SettlementResult {
  SettlementConfig config;
  std::vector<PayoutRow> rows;
  std::vector<Recipient> recipients;
  std::vector<Check> checks;
  std::optional<std::vector<std::string>> excluded;
  Summary summary;
};

// Round breakdown (per BJ, round by round).
struct RoundSource {
  std::string label;
  int64_t grossKrw = 0;
};

struct RoundEntry {
  std::string round;
  std::vector<RoundSource> sources;
  int64_t baseKrw = 0;
  Bp rateBp = 0;
  int64_t shareKrw = 0;
  int64_t vatKrw = 0;
  int64_t withholdingKrw = 0;
};

struct BjRounds {
  std::vector<RoundEntry> rounds;
  RoundEntry total;
  int64_t roundingGap = 0;
};

using RoundBreakdown = OrderedMap<BjRounds>;

struct WithholdingLine {
  std::string name;
  std::string kind;
  std::vector<std::string> members;
  int64_t paidKrw = 0;
  int64_t incomeTax = 0;
  int64_t localTax = 0;
};

struct WithholdingReport {
  std::vector<WithholdingLine> lines;
  int64_t people = 0;
  int64_t paidKrw = 0;
  int64_t incomeTax = 0;
  int64_t localTax = 0;
};

Json toJson(const FeeLine& line);
Json toJson(const Check& check);
Json toJson(const PayoutRow& row);
Json toJson(const Recipient& recipient);
Json toJson(const Summary& summary);
Json toJson(const SettlementResult& result);
Json toJson(const RoundBreakdown& breakdown);
Json toJson(const WithholdingReport& report);

}  // namespace tb::engine
