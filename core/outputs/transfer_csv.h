// The transfer list as CSV ("이체_목록.csv"): every recipient in result order,
// held and negative ones included, UTF-8 with a byte-order mark and CR LF.
#pragma once
#include <string>

#include "core/engine/settlement.h"
#include "core/outputs/payment_marks.h"

namespace tb::outputs {

inline constexpr const char* kTransferCsvHeader =
    "받는 분,종류,소속 BJ,은행,계좌번호,예금주,이체 금액,세전 지급,엔터피,부가세,원천징수,사업자번호,비고";

std::string buildTransferCsv(const engine::SettlementResult& result, const import::OrderedMap<HoldNote>& holds);

}  // namespace tb::outputs
