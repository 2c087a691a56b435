// The import commands: decoding, reading and merging picked files, and the
// file interpretation, as the interface and `tallybird inspect` call them.
#include <memory>

#include "core/api/api.h"
#include "core/api/interpretation_reply.h"
#include "core/api/picked_files.h"
#include "core/api/season_inputs.h"
#include "core/import/import_files.h"
#include "core/import/interpret.h"
#include "core/import/deposit_suspicion.h"
#include "core/import/gap_warnings.h"
#include "core/import/presets.h"
#include "core/import/reply_json.h"
#include "core/import/roles.h"
#include "core/import/round_ranks.h"
#include "core/import/rounds.h"
#include "core/import/season_name.h"
#include "core/text/decode.h"

namespace tb::api {
namespace {

using namespace tb::import;

// Takes an array or one comma-separated string. Array items that are not strings are dropped,
// while empty strings in an array are kept. Any other kind of value, null included, gives an empty
// list.
std::vector<std::string> textList(const Json& j) {
  std::vector<std::string> out;
  if (j.is_array()) {
    for (const auto& v : j)
      if (v.is_string()) out.push_back(v.get<std::string>());
  } else if (j.is_string()) {
    // "1회차,2회차" as typed on a command line.
    std::string s = j.get<std::string>();
    size_t start = 0;
    // Ends through the break at the last piece, not through the condition. "a,,b" gives "a" from
    // 0, an empty piece at 2 that is skipped, then "b" from 3 where no comma is left. After a
    // trailing comma, start equals the size, which substr still accepts, and the last piece is
    // empty.
    while (start <= s.size()) {
      const size_t comma = s.find(',', start);
      const std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!part.empty()) out.push_back(part);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

Result<Reply> decodeTextCommand(const Json& args, std::span<const uint8_t> input) {
  auto bytes = slice(args.value("file", Json()), input);
  if (!bytes) return fail(bytes.error());
  const auto decoded = text::decodeText(bytes.value());
  Json value{{"text", decoded.text}, {"encoding", decoded.encoding}};
  // Present only when something was replaced, so a caller reads a missing "replaced" as zero.
  if (decoded.replaced > 0) value["replaced"] = decoded.replaced;
  return Reply{std::move(value), {}};
}

Result<Reply> readFilesCommand(const Json& args, std::span<const uint8_t> input) {
  auto files = pickedFilesArg(args, input);
  if (!files) return fail(files.error());
  auto imported = importFiles(files.value());
  if (!imported) return fail(imported.error());
  Reply reply;
  // Written straight as text, which leaves the reply's value unused and spares building a document
  // of every row.
  writeJson(reply.valueJson, imported.value());
  return reply;
}

// The choices and state as every path reads them (session::interpretOptions),
// then the older top-level arguments of the command line laid over them.
InterpretOptions optionsOf(const Json& args, const std::vector<std::string>& representatives) {
  // The order matters: the arguments down to "noRepresentative" change the choices before the
  // options are made from them, and the last three change the finished options, so they win over
  // choices, state and files alike.
  session::Choices c = choicesArg(args);
  // An empty list, an empty string or null clears the choice of rounds instead of choosing none. A
  // non-empty array matches neither branch and stays as choicesArg read it; only the typed string
  // form is split here.
  if (args.contains("rounds") && textList(args["rounds"]).empty()) c.rounds.reset();
  else if (args.contains("rounds") && args["rounds"].is_string()) c.rounds = textList(args["rounds"]);
  if (args.contains("exclude") && args["exclude"].is_string()) c.excluded = textList(args["exclude"]);
  if (args.contains("mapping") && args["mapping"].is_object()) c.mapping = mappingFromJson(args["mapping"]);
  if (args.contains("unassigned")) c.includeUnassigned = args.value("unassigned", false);
  // The argument is the negative of the field, so an explicit false switches representatives on
  // even where the choices had them off.
  if (args.contains("noRepresentative")) c.includeRepresentative = !args.value("noRepresentative", false);
  InterpretOptions o = session::interpretOptions(c, stateArg(args), representatives);
  if (args.contains("aliases")) o.aliases = aliasesFromJson(args["aliases"]);
  if (args.contains("platform") && args["platform"].is_string()) o.platform = args["platform"].get<std::string>();
  // Replaces the representatives passed in, including those inspect found in the files, and does
  // not add to them.
  if (args.contains("representatives")) o.representatives = textList(args["representatives"]);
  return o;
}

// Works from text already merged, so no files are read and no representatives come from them. Here
// compact leaves out the rows only; the notes setting is untouched, unlike in inspect.
Result<Reply> interpretCommand(const Json& args, std::span<const uint8_t>) {
  const std::string csv = args.value("text", std::string());
  InterpretOptions options = optionsOf(args, {});
  options.withRows = !args.value("compact", false);
  FileInterpretation computed = interpret(csv, options);
  Reply reply;
  // The path is empty because the interpretation is the whole value; inspect passes "computed"
  // since there it sits one level down.
  writeInterpretation(reply.valueJson, &reply.lists, computed, {}, nullptr);
  return reply;
}

// Donations without a BJ a compact reply carries unless told otherwise: the
// page a screen shows first.
constexpr size_t kCompactUnassignedPage = 50;

Result<Reply> inspectCommand(const Json& args, std::span<const uint8_t> input) {
  auto files = pickedFilesArg(args, input);
  if (!files) return fail(files.error());
  // compact: the screens of a large season need the totals, not every row
  // again, nor the merged text, nor every row note and donation without a BJ
  // (the first "unassignedPage" of those, and how many there are).
  const bool compact = args.value("compact", false);
  // Also serves as the compact flag for the writer below: unset means the full interpretation is
  // written.
  std::optional<size_t> page;
  if (compact) {
    auto asked = args.find("unassignedPage");
    // Zero is accepted and asks for no entries, while a negative number, a fraction or a string
    // falls back to the default: 20 gives 20, -1 gives 50.
    page = asked != args.end() && asked->is_number_unsigned() ? asked->get<size_t>() : kCompactUnassignedPage;
  }
  MergedRows merged;
  merged.withText = !compact;
  auto imported = importFiles(files.value(), merged);
  if (!imported) return fail(imported.error());
  // Has to follow the import, because the representatives found in the files feed the options.
  InterpretOptions o = optionsOf(args, imported.value().representatives);
  o.withRows = !compact;
  o.withNotes = !compact;
  auto computed = std::make_shared<const FileInterpretation>(
      merged.table ? interpret(*merged.table, o) : interpret(imported.value().text, o));
  // The rows are let go once interpreted, so they are not held in memory while the reply is
  // written. The text is cleared after interpret too, since without a table that is what it reads.
  merged.table.reset();
  if (compact) imported.value().text.clear();
  auto result = std::make_shared<const ImportResult>(std::move(imported.value()));
  Reply reply;
  // Runs after this function has returned, so everything is captured by value; the shared pointers
  // keep copies of the function from copying a season's rows.
  reply.write = [result, computed, page](std::string& out, ReplyLists* lists, const TextSink* sink) {
    out += "{\"imported\":";
    writeJson(out, *result);
    if (sink) {
      (*sink)(out);  // the merged text alone can be tens of megabytes
      // What was handed to the sink must leave out, or it would be sent twice. The closing brace
      // is only appended, so the caller still has to pass on what remains in out.
      out.clear();
    }
    out += ",\"computed\":";
    if (page) {
      // The spots are recorded while paged is written and describe that text, so it must reach
      // pagedInterpretation unchanged.
      ListSpots spots;
      std::string paged;
      writeJson(paged, *computed, &spots);
      out += pagedInterpretation(std::move(paged), spots, computed->unassigned, *page);
    } else {
      writeInterpretation(out, lists, *computed, {"computed"}, sink);
    }
    out += '}';
  };
  return reply;
}

Result<Reply> detectRolesCommand(const Json& args, std::span<const uint8_t>) {
  return Reply{toJson(detectRoles(textList(args.value("headers", Json::array())))), {}};
}

Result<Reply> mappingSummaryCommand(const Json& args, std::span<const uint8_t>) {
  return Reply{Json(mappingSummary(mappingFromJson(args.value("mapping", Json::object())))), {}};
}

// Missing and wrongly typed both become empty text. Json's own value() would throw on a wrong
// type.
std::string textArg(const Json& args, const char* key) {
  return args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : std::string();
}

Result<Reply> setRoleCommand(const Json& args, std::span<const uint8_t>) {
  const auto role = roleFromName(textArg(args, "role"));
  if (!role) return fail("알 수 없는 칸 역할이에요.");
  return Reply{toJson(setRole(mappingFromJson(args.value("mapping", Json::object())), textArg(args, "header"), *role)), {}};
}

Result<Reply> roleLabelsCommand(const Json&, std::span<const uint8_t>) {
  Json out = Json::array();
  // The reply keeps this order, and a role missing from this list is not offered to the caller.
  for (Role r : {Role::group, Role::subject, Role::amount, Role::amount2, Role::score, Role::timestamp, Role::source,
                 Role::passthrough, Role::ignore})
    out.push_back({{"role", std::string(roleName(r))}, {"label", std::string(roleLabel(r))}});
  return Reply{out, {}};
}

Result<Reply> roundsCommand(const Json& args, std::span<const uint8_t>) {
  const std::string name = textArg(args, "name");
  Json out{{"normalised", normaliseRound(textArg(args, "value"))},
           {"ordered", orderRounds(textList(args.value("rounds", Json::array())))},
           {"roundOfFileName", roundOfFileName(name)},
           {"seasonName", seasonName(name)}};
  return Reply{out, {}};
}

Json aliasesJson(const Aliases& a) {
  Json out = Json::object();
  for (const auto& [k, v] : a) out[k] = v;
  return out;
}

Result<Reply> aliasesCommand(const Json& args, std::span<const uint8_t>) {
  const Aliases aliases = aliasesFromJson(args.value("aliases", Json::object()));
  // "mergedInto" answers with a lookup, not an alias set. An unknown or missing op is no error: it
  // returns the aliases normalised.
  const std::string op = textArg(args, "op");
  if (op == "merge") return Reply{aliasesJson(mergeAlias(aliases, textArg(args, "from"), textArg(args, "into"))), {}};
  if (op == "split") return Reply{aliasesJson(splitAlias(aliases, textArg(args, "name"))), {}};
  if (op == "mergedInto") return Reply{Json(mergedInto(normaliseAliases(aliases), textArg(args, "target"))), {}};
  return Reply{aliasesJson(normaliseAliases(aliases)), {}};
}

Result<Reply> roundRanksCommand(const Json& args, std::span<const uint8_t>) {
  // Unset and empty stay distinct here: an empty array is passed on as an empty list, where
  // optionsOf would clear it.
  std::optional<std::vector<std::string>> rounds;
  if (args.contains("rounds") && args["rounds"].is_array()) rounds = textList(args["rounds"]);
  return Reply{toJson(roundRanks(rankLabelsFromJson(args.value("fileRanks", Json::object())),
                                 rankLabelsFromJson(args.value("manualRanks", Json::object())), rounds,
                                 normaliseAliases(aliasesFromJson(args.value("aliases", Json::object()))),
                                 textList(args.value("excluded", Json::array())))),
               {}};
}

Result<Reply> setManualRankCommand(const Json& args, std::span<const uint8_t>) {
  return Reply{toJson(setManualRank(rankLabelsFromJson(args.value("manualRanks", Json::object())),
                                    textArg(args, "round"), textArg(args, "name"), textArg(args, "label"))),
               {}};
}

Result<Reply> presetsCommand(const Json& args, std::span<const uint8_t>) {
  const auto saved = presetsFromJson(args.value("saved", Json::array()));
  if (textArg(args, "op") == "save")
    return Reply{toJson(savePreset(saved, textArg(args, "name"), mappingFromJson(args.value("mapping", Json::object())))), {}};
  return Reply{toJson(presetList(saved)), {}};
}

Result<Reply> accountDepositCommand(const Json& args, std::span<const uint8_t>) {
  const Json e = args.value("entry", Json::object());
  UnassignedEntry entry;
  entry.source = textArg(e, "source");
  entry.nick = textArg(e, "nick");
  // Only whole numbers count; 12.5 or "5000" is taken as 0.
  entry.amount = e.contains("amount") && e["amount"].is_number_integer() ? e["amount"].get<int64_t>() : 0;
  return Reply{Json(looksLikeAccountDeposit(entry)), {}};
}

Result<Reply> gapWarningsCommand(const Json& args, std::span<const uint8_t>) {
  std::vector<NamedFile> files;
  // Entries that are not objects are skipped, and a missing name or round goes on as empty text.
  for (const auto& f : args.value("files", Json::array()))
    if (f.is_object()) files.push_back({textArg(f, "name"), textArg(f, "round")});
  return Reply{Json(gapWarnings(files)), {}};
}

}  // namespace

// These handlers share no state of their own, so an edited mapping, alias set, rank list or preset
// list comes back in the reply and the caller must send it again next time.
void addImportCommands(std::vector<Command>& out) {
  out.push_back({"import.decodeText", decodeTextCommand});
  out.push_back({"import.readFiles", readFilesCommand});
  out.push_back({"import.interpret", interpretCommand});
  out.push_back({"import.inspect", inspectCommand});
  out.push_back({"import.detectRoles", detectRolesCommand});
  out.push_back({"import.mappingSummary", mappingSummaryCommand});
  out.push_back({"import.setRole", setRoleCommand});
  out.push_back({"import.roleLabels", roleLabelsCommand});
  out.push_back({"import.rounds", roundsCommand});
  out.push_back({"import.aliases", aliasesCommand});
  out.push_back({"import.roundRanks", roundRanksCommand});
  out.push_back({"import.setManualRank", setManualRankCommand});
  out.push_back({"import.presets", presetsCommand});
  out.push_back({"import.accountDeposit", accountDepositCommand});
  out.push_back({"import.gapWarnings", gapWarningsCommand});
}

}  // namespace tb::api
