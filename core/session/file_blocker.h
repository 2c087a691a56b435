// Why a loaded file cannot be settled yet: the file step's blocker texts,
// in the order the settle screen tests them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/payout_state.h"
#include "core/import/types.h"
#include "core/text/cell_table.h"

namespace tb::session {

// Non-blank lines of a file's text, a leading byte-order mark removed;
// counting stops at `upTo`.
int64_t nonBlankLines(std::string_view text, int64_t upTo = 2);

// The same for imported files: counted on the merged rows (header first) when
// the merge kept them, since it may have written no text.
int64_t nonBlankLines(const std::optional<text::CellTable>& mergedRows, std::string_view text);

// The file itself is unusable: empty, a header without rows, no donor or
// amount column, or no row read. textLines: nonBlankLines of its text.
std::optional<std::string> fileProblem(int64_t textLines, const import::FileInterpretation& computed);

// A stream-donation file of another platform with nothing for the one in use.
std::optional<std::string> streamDonateMismatch(const import::FileInterpretation& computed);

// A file counted in hearts settled under a platform counted in won.
std::optional<std::string> unitMismatch(const engine::PayoutState& state, const import::FileInterpretation& computed);

struct FileStatus {
  bool loaded = false;
  const import::FileInterpretation* computed = nullptr;  // null when interpreting failed
  std::optional<std::string> computeError;
  int64_t textLines = 0;
};

// The first that holds: no file, an interpretation error, then the three above.
std::optional<std::string> fileBlocker(const FileStatus& file, const engine::PayoutState& state);

}  // namespace tb::session
