// The import summary a settlement is printed with: the files as read (the
// import result without its merged text) and the interpretation's counts and
// totals per BJ, without the rows, donors or long lists behind them.
#pragma once
#include "core/base/json.h"
#include "core/import/types.h"

namespace tb::api {

Json seasonSummary(const Json& imported, const import::FileInterpretation& fi);

}  // namespace tb::api
