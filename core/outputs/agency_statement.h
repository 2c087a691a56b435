// One agency's statement workbook: who it is, what its BJs earned, the
// agency fee and the transfer to the agency.
#pragma once
#include <string>

#include "core/base/result.h"
#include "core/engine/settlement.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

struct AgencyStatementOptions {
  std::string title;
  const engine::RoundBreakdown* rounds = nullptr;
  std::string madeOn;
  std::string docNo;
  std::vector<uint8_t> signaturePng;
  std::string fontName;
};

// "{name} 정산서" when the name already ends in 엔터, 엔터테인먼트, ent, ent. or
// entertainment (any case), else "{name} 엔터 정산서".
std::string agencyDocumentTitle(const std::string& name);

Result<xlsx::Workbook> buildAgencyWorkbook(const engine::SettlementResult& result, const std::string& agency,
                                           const AgencyStatementOptions& o);

}  // namespace tb::outputs
