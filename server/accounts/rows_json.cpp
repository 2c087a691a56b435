/*
 * Turns query results into JSON by the type each value holds: integers stay numbers, texts become
 * strings and anything else becomes null.
 */
#include "server/accounts/rows_json.h"

namespace tb::accounts {

Json rowJson(const Rows& rows, size_t index) {
  Json out = Json::object();
  // The index is not checked: callers keep it below the row count, as rowsJson() does.
  const auto& row = rows.rows[index];
  for (size_t c = 0; c < rows.columns.size(); ++c) {
    const std::string& name = rows.columns[c];
    const Value& v = row[c];
    if (const auto* n = std::get_if<int64_t>(&v)) {
      out[name] = *n;
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      out[name] = name == "kdf" ? Json::parse(*s, nullptr, false) : Json(*s);
    } else {
      out[name] = nullptr;
    }
  }
  return out;
}

Json rowsJson(const Rows& rows) {
  Json out = Json::array();
  for (size_t i = 0; i < rows.rows.size(); ++i) out.push_back(rowJson(rows, i));
  return out;
}

}  // namespace tb::accounts
