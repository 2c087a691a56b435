// The bank bulk-transfer workbook: the upload sheet "대량이체" (one line per
// transfer) and the sheet "확인" listing what to check before uploading; and
// which recipients of a settlement go into it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"
#include "core/outputs/payment_marks.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

inline constexpr size_t kMemoChars = 10;
inline constexpr size_t kRowsPerUploadWarning = 200;

struct TransferEntry {
  std::string who;
  std::string account;
  int64_t amount = 0;
  std::string memo;
};

struct LabelledRow {
  std::string label;
  std::string text;               // used when isNumber is false
  double value = 0;
  bool isNumber = false;
  std::string numFmt{};
};

struct TransferProblem {
  std::string who;
  std::string what;
};

struct TransferSheetOptions {
  std::string title{};
  std::string receiverMemo{};
  std::string senderMemo{};
  std::vector<TransferProblem> problems{};
  std::optional<LabelledRow> count{};
  std::vector<LabelledRow> extra{};
  std::string fontName{};  // "" for the house default
};

xlsx::Workbook buildTransferSheets(const std::vector<TransferEntry>& entries, const TransferSheetOptions& o);

struct BankWorkbookOptions {
  std::string title;
  PaymentMarks marks;
  std::optional<std::vector<std::string>> only;  // recipient keys of a re-transfer
  std::string receiverMemo;
  std::string senderMemo;
  std::string fontName;  // "" for the house default
};

xlsx::Workbook buildBulkTransferWorkbook(const engine::SettlementResult& result, const BankWorkbookOptions& o);

// The first n characters with trailing spaces removed.
std::string memoText(const std::string& text, size_t n = kMemoChars);

}  // namespace tb::outputs
