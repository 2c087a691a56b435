/*
 * Plays back a fixed list of dialog answers. parse() gives an error at the first bad item, so a
 * script is taken in full or not at all; next() then uses up one step per dialog asked for.
 */
#include "host/scripted_dialogs.h"

#include "core/base/json.h"

namespace tb::host {

Result<ScriptedDialogs> ScriptedDialogs::parse(const std::string& text) {
  auto bad = [](const std::string& why) { return fail("TB_SCRIPTED_DIALOGS 를 읽지 못했어요: " + why); };
  auto list = Json::parse(text, nullptr, false);
  if (list.is_discarded() || !list.is_array()) return bad("JSON 목록이 아니에요.");
  ScriptedDialogs out;
  for (const auto& item : list) {
    if (!item.is_array() || item.empty() || !item[0].is_string()) return bad("항목은 [\"open\", …] 모양이어야 해요.");
    Step step{item[0].get<std::string>(), {}};
    if (step.kind == "open" && item.size() == 2 && item[1].is_array()) {
      // Entries that are not strings are passed over.
      for (const auto& p : item[1])
        if (p.is_string()) step.paths.push_back(p.get<std::string>());
    } else if (step.kind == "open" && item.size() == 2 && item[1].is_string()) {
      step.paths.push_back(item[1].get<std::string>());  // a single path is a list of one
    } else if (step.kind == "save" && item.size() == 2 && item[1].is_string()) {
      step.paths.push_back(item[1].get<std::string>());
    } else if (step.kind != "cancel") {
      return bad("알 수 없는 항목이에요: " + item.dump());
    }
    out.steps_.push_back(std::move(step));
  }
  return out;
}

DialogAnswer ScriptedDialogs::next(const std::string& kind) {
  if (steps_.empty()) return {};
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // The step is already gone at this point: with a save step and then an open step, a first "open"
  // is cancelled and a second gets the open step's paths. A "cancel" step matches neither kind.
  if (step.kind != kind || step.paths.empty()) return {};
  return {false, std::move(step.paths)};
}

}  // namespace tb::host
