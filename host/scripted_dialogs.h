// Dialog answers for tests, read from TB_SCRIPTED_DIALOGS: a JSON list
// answered in order, ["open", [paths…]], ["save", path] or ["cancel"].
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"

namespace tb::host {

struct DialogAnswer {
  bool cancelled = true;
  std::vector<std::string> paths;  // one for a save dialog
};

class ScriptedDialogs {
 public:
  static Result<ScriptedDialogs> parse(const std::string& json);
  // The next answer for a dialog of `kind` ("open" or "save"). An exhausted
  // script or an answer meant for the other kind counts as cancelled.
  DialogAnswer next(const std::string& kind);

 private:
  struct Step {
    std::string kind;
    std::vector<std::string> paths;
  };
  std::deque<Step> steps_;
};

}  // namespace tb::host
