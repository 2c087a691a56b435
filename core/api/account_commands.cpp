// The bank table for the bank select, an account text split into its parts
// (with the bank it names, if any), the bank a name stands for and the parts
// joined back into the text.
#include "core/api/account_commands.h"

#include "core/api/api.h"
#include "core/engine/accounts.h"

namespace tb::api {
namespace {

using namespace tb::engine;

std::string textArg(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<Reply> banksCommand(const Json&, std::span<const uint8_t>) {
  Json out = Json::array();
  for (const Bank& b : bankTable()) out.push_back(Json{{"name", b.name}, {"code", b.code}});
  return Reply{std::move(out), {}};
}

Result<Reply> parseCommand(const Json& args, std::span<const uint8_t>) {
  ParsedAccount p = parseAccount(textArg(args, "text"));
  const Bank* bank = p.bank.empty() ? nullptr : findBank(p.bank);
  return Reply{Json{{"bank", p.bank},
                    {"number", p.number},
                    {"holder", p.holder},
                    {"ok", p.ok},
                    {"bankName", bank ? Json(bank->name) : Json(nullptr)},
                    {"code", bank ? Json(bank->code) : Json(nullptr)}},
               {}};
}

Result<Reply> findBankCommand(const Json& args, std::span<const uint8_t>) {
  const Bank* bank = findBank(textArg(args, "text"));
  return Reply{bank ? Json{{"name", bank->name}, {"code", bank->code}} : Json(nullptr), {}};
}

Result<Reply> formatCommand(const Json& args, std::span<const uint8_t>) {
  return Reply{Json(formatAccount(textArg(args, "bank"), textArg(args, "number"), textArg(args, "holder"))), {}};
}

}  // namespace

void addAccountCommands(std::vector<Command>& out) {
  out.push_back({"accounts.banks", banksCommand});
  out.push_back({"accounts.parse", parseCommand});
  out.push_back({"accounts.findBank", findBankCommand});
  out.push_back({"accounts.format", formatCommand});
}

}  // namespace tb::api
