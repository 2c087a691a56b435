// One settle session: the donation files as read (kept so a changed choice
// re-interprets them without their being sent again), the operator's choices
// and payout state, and what is derived from them: the interpretation, the
// settlement and the screen's view.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/engine/settle_session.h"
#include "core/engine/state_ops.h"
#include "core/import/read_file.h"
#include "core/import/reply_json.h"
#include "core/import/round_ranks.h"
#include "core/session/choices.h"
#include "core/session/mark_edits.h"
#include "core/session/steps.h"
#include "core/text/cell_table.h"

namespace tb::session {

struct LoadedFiles {
  import::ImportResult imported;          // its text kept only when no table
  std::optional<text::CellTable> table;   // the merged rows of several files
  std::string reportJson;                 // the import report without the text
  int64_t textLines = 0;                  // nonBlankLines of the text (0, 1 or 2)
  std::string fileSeason;                 // the season the first file's name gives
  std::vector<std::string> fileNames;
};

struct AutoPlatform {
  std::string from, to;
};

// What the operator decided: everything an edit or a choice changes.
struct SessionInputs {
  Choices choices;
  import::RankLabels manualRanks;
  engine::PayoutState state;
  std::vector<std::string> fileMarks{"file"};  // answered file-bound steps
  bool carryOverHidden = false;                // "같은 시즌이에요" in this session
  RecordedHere recorded;                       // finals, marks and holds made on these files
  std::string today;
};

struct Derived {
  std::shared_ptr<const import::FileInterpretation> computed;  // as read; null when interpreting failed
  std::string computedJson;                                    // compact: without the rows
  // The same without the unassigned donations and the row notes, each left as
  // "[]" at its spot: the page asks for those lists a page at a time.
  std::string pagedJson;
  import::ListSpots pagedSpots;
  std::optional<std::string> computeError;
  std::shared_ptr<const engine::PreparedFile> prepared;        // with the operator's rank labels
  engine::SettleOutput settled;
  std::string interpretedUnder;  // the state's part the interpretation depends on
};

struct Session {
  std::shared_ptr<const LoadedFiles> files;
  SessionInputs inputs;
  std::optional<AutoPlatform> autoPlatform;
  Derived derived;
};

// Reads and merges the picked files; the platform follows a stream-donation
// file while payout calculation is on (autoPlatform tells the switch).
Result<Session> openSession(const std::vector<import::PickedFile>& files, engine::PayoutState state, Choices choices,
                            std::string today);

// Interprets again when the choices or the state's platform and merges
// changed (always when `force`), then settles.
void refresh(Session& session, bool force = false);

// The facts the step table reads; valid while the session lives unchanged.
SettleFacts factsOf(const Session& session);

// {payout, rounds, withholding, baselineDelta, steps, fileBlocker, fileProblem, carryOver, unitKrw}
Json viewOf(const Session& session);

std::optional<engine::CarryOver> carryOverOf(const Session& session);
int64_t unitKrwOf(const Session& session);
// The settlement period the payment marks of this session are kept under.
std::string periodOf(const Session& session);

}  // namespace tb::session
