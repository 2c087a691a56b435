// Database rows as the JSON the client reads: one object per row, columns in
// order, and the descriptor column `kdf` as the object it was sent as.
#pragma once
#include "core/base/json.h"
#include "server/accounts/database.h"

namespace tb::accounts {

Json rowsJson(const Rows& rows);
Json rowJson(const Rows& rows, size_t index);
inline const std::string& textAt(const Rows& rows, size_t row, size_t column) {
  return std::get<std::string>(rows.rows[row][column]);
}

}  // namespace tb::accounts
