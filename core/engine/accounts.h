// Bank accounts as typed for payees: the "{bank} · {number} · {holder}" text,
// the bank table with transfer codes, account checks, shared-account
// detection, recipient keys and the grouping of BJs under agencies.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/payout_state.h"

namespace tb::engine {

inline constexpr std::string_view kAccountSeparator = " \xC2\xB7 ";  // " · "
inline constexpr int kAccountMinDigits = 10;
inline constexpr int kAccountMaxDigits = 16;

struct Bank {
  std::string_view name;
  std::string_view code;
  std::vector<std::string_view> otherNames;
};

struct ParsedAccount {
  std::string bank, number, holder;
  bool ok = false;
};

const std::vector<Bank>& bankTable();
ParsedAccount parseAccount(std::string_view text);
std::string formatAccount(std::string_view bank, std::string_view number, std::string_view holder);
// NFKC, lower case, no spaces, brackets, "은행" or "뱅크".
std::string bankKey(std::string_view text);
const Bank* findBank(std::string_view text);
std::string digitsOf(std::string_view text);

// Problems of a non-empty account text, in display order.
std::vector<std::string> accountProblems(std::string_view text);

struct AccountHolder {
  std::string name;
  std::string account;
};
// Receiver name → the other receivers holding the same account, in the given order.
OrderedMap<std::vector<std::string>> sharedAccounts(const std::vector<AccountHolder>& holders);
bool sameAccount(std::string_view a, std::string_view b);

// "엔터 · {name}" for an agency, the bare name for a person.
std::string recipientKey(std::string_view kind, std::string_view name);

struct AgencyGrouping {
  std::vector<std::string> individuals;
  OrderedMap<std::vector<std::string>> byAgency;
};
AgencyGrouping groupByAgency(const std::vector<std::string>& bjNames, const Rules& rules,
                             const std::vector<std::string>& agencyNames);

std::string maskedAccount(std::string_view text);

}  // namespace tb::engine
