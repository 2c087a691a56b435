// The tallybird command's subcommands: each takes its arguments (after the
// subcommand name) and returns the process exit code.
#pragma once
#include <string>
#include <vector>

namespace tb::cli {

using Args = std::vector<std::string>;

int runInspect(const Args& args);
int runSettle(const Args& args);
int runExport(const Args& args);
int runState(const Args& args);
int runCalendar(const Args& args);
int runServe(const Args& args);
int runProfit(const Args& args);
int runSettings(const Args& args);
int runShare(const Args& args);

// For commands whose work has not landed yet: says so on stderr, exit 2.
int notReady(const std::string& name);

}  // namespace tb::cli
