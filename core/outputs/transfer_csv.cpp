/*
 * Writes one CSV row per settlement recipient by trimming and parsing its account text, looking up
 * its hold and joining thirteen fields. The field order has to follow kTransferCsvHeader, because
 * the two are written separately and nothing ties them together. Amounts come straight from the
 * settlement result and are not recalculated here.
 */
#include "core/outputs/transfer_csv.h"

#include "core/engine/accounts.h"
#include "core/outputs/csv_safety.h"
#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

}  // namespace

std::string buildTransferCsv(const engine::SettlementResult& result, const import::OrderedMap<HoldNote>& holds) {
  std::string out = "\xEF\xBB\xBF";
  out += kTransferCsvHeader;
  out += "\r\n";
  for (const auto& r : result.recipients) {
    bool agency = r.kind == "agency";
    std::string account = text::jsTrim(r.account);
    engine::ParsedAccount parsed = engine::parseAccount(account);
    std::string bank, number, holder;
    if (parsed.ok) {
      const engine::Bank* b = engine::findBank(parsed.bank);
      // A bank that findBank does not know keeps the name as parsed.
      bank = b ? std::string(b->name) : parsed.bank;
      number = parsed.number;
      holder = parsed.holder;
    } else {
      // Text that does not parse goes out whole in the number column, with bank and holder blank,
      // so what was entered stays visible.
      number = account;
    }
    std::vector<std::string> notes;
    if (const HoldNote* h = holds.find(engine::recipientKey(r.kind, r.name))) notes.push_back("지급 보류: " + h->reason);
    if (r.note && !r.note->empty()) notes.push_back(*r.note);
    std::vector<std::string> fields = {
        csvTextField(r.name),
        agency ? "엔터" : "개인",
        csvTextField(agency ? joined(r.members, " · ") : ""),
        csvTextField(bank),
        csvTextField(number),
        csvTextField(holder),
        csvNumberField(r.transferKrw),
        csvNumberField(r.preTaxKrw),
        csvNumberField(r.agencyFeeKrw),
        csvNumberField(r.vatKrw),
        csvNumberField(r.withholdingKrw),
        csvTextField(r.bizNo),
        csvTextField(joined(notes, " · ")),
    };
    out += joined(fields, ",");
    out += "\r\n";
  }
  return out;
}

}  // namespace tb::outputs
