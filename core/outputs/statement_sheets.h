// The payment sheets of a BJ's statement workbook: "지급 명세" (who, basis,
// the pay lines with live formulas, taxes, net pay, signatures) and
// "회차별 정산" (the share round by round).
#pragma once
#include "core/engine/settlement.h"
#include "core/import/types.h"
#include "core/outputs/group_workbook.h"

namespace tb::outputs {

// Adds "지급 명세" and, when the breakdown has rounds, "회차별 정산".
void addPaymentSheets(xlsx::Workbook& book, const engine::PayoutRow& row, const engine::SettlementConfig& config,
                      const engine::BjRounds* rounds, const std::string& displayName, const StatementOptions& o);

// Statement workbook with payment sheets in front of the donation sheets.
xlsx::Workbook buildGroupPayoutWorkbook(const import::Group& group, const std::vector<const import::DonationRow*>& rows,
                                        const engine::PayoutRow& payout, const engine::SettlementConfig& config,
                                        const engine::BjRounds* rounds, const StatementOptions& o);

// Only the payment statement, for payout rows that are not a group of the file.
xlsx::Workbook buildPayoutOnlyWorkbook(const engine::PayoutRow& payout, const engine::SettlementConfig& config,
                                       const StatementOptions& o);

}  // namespace tb::outputs
