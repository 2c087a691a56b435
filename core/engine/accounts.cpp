/*
 * Reads free-form account text into bank, number and holder, and checks, compares, groups and
 * masks accounts. parseAccount does the reading; accountProblems, sharedAccounts and maskedAccount
 * build on it and on findBank, which searches tables made once from bankTable. Both those tables
 * and the searched text pass through bankKey, so a change to its rules moves the two together.
 * sameAccount compares plain text without parsing.
 */
#include "core/engine/accounts.h"

#include <algorithm>
#include <map>

#include "core/engine/text_keys.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::engine {
namespace {

constexpr std::string_view kMiddleDot = "\xC2\xB7";

std::vector<std::string> splitSpaces(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    char32_t cp = text::nextCodePoint(s, pos);
    if (text::isJsSpace(cp)) {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has unspecified content, so it is cleared before the next word.
      cur.clear();
    } else {
      cur.append(s.substr(start, pos - start));
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// The end is exclusive, and equal bounds give an empty text, as when no bank stands before the
// number.
std::string joinSpace(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (parts[i].empty()) continue;
    if (!out.empty()) out += ' ';
    out += parts[i];
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// /^[\d-]+$/
bool digitsAndHyphens(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return isDigit(c) || c == '-'; });
}

// /^\d+(?:-\d+)+$/
bool hyphenatedGroups(std::string_view t) {
  // With hyphens at the ends and doubled ones refused, each hyphen left stands between digits:
  // "12-34" passes, "-1234" does not.
  if (!digitsAndHyphens(t) || t.front() == '-' || t.back() == '-') return false;
  if (t.find("--") != std::string_view::npos) return false;
  return t.find('-') != std::string_view::npos;
}

int digitCount(std::string_view t) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), isDigit));
}

// The pointers go into bankTable's static const vector, which is not resized after it is built.
struct BankKeys {
  std::vector<std::pair<std::string, const Bank*>> byLength;  // longest first
  std::map<std::string, const Bank*> exact;
};

const BankKeys& bankKeys() {
  static const BankKeys keys = [] {
    BankKeys k;
    for (const auto& b : bankTable()) {
      std::vector<std::string_view> names{b.name};
      names.insert(names.end(), b.otherNames.begin(), b.otherNames.end());
      for (auto n : names) {
        std::string key = bankKey(n);
        // The first bank to claim a key keeps it. 국민은행 and 국민 both give the key 국민, so the second
        // is passed over here.
        if (key.empty() || k.exact.count(key)) continue;
        k.exact[key] = &b;
        k.byLength.emplace_back(key, &b);
      }
    }
    // Longest first lets the prefix search in findBank meet the most specific key first; the
    // stable sort keeps table order among equal lengths.
    std::stable_sort(k.byLength.begin(), k.byLength.end(), [](const auto& a, const auto& b) {
      return text::codePointCount(a.first) > text::codePointCount(b.first);
    });
    return k;
  }();
  return keys;
}

// Deletes each match and searches again from the front, so a match formed by the closing gap goes
// too. An empty what would loop forever.
std::string replaceAll(std::string s, std::string_view what) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what)) s.erase(at, what.size());
  return s;
}

}  // namespace

std::string bankKeyOf(std::string_view t);

// Built on first use and kept until the program ends, so pointers from findBank stay valid. Case,
// spaces and the endings 은행 and 뱅크 are handled by bankKey, so such variants need no entry of their
// own.
const std::vector<Bank>& bankTable() {
  static const std::vector<Bank> banks = {
      {"산업은행", "002", {"산업", "KDB"}},       {"기업은행", "003", {"기업", "IBK"}},
      {"국민은행", "004", {"국민", "KB"}},        {"수협은행", "007", {"수협", "SH"}},
      {"농협은행", "011", {"농협", "NH"}},        {"우리은행", "020", {"우리"}},
      {"SC제일은행", "023", {"SC", "제일"}},      {"한국씨티은행", "027", {"씨티", "citi"}},
      {"대구은행(iM뱅크)", "031", {"대구", "iM"}}, {"부산은행", "032", {"부산"}},
      {"광주은행", "034", {"광주"}},              {"제주은행", "035", {"제주"}},
      {"전북은행", "037", {"전북"}},              {"경남은행", "039", {"경남"}},
      {"새마을금고", "045", {"새마을", "MG"}},    {"신협", "048", {"신용협동조합"}},
      {"우체국", "071", {"우정사업본부"}},        {"하나은행", "081", {"하나"}},
      {"신한은행", "088", {"신한", "shinhan"}},   {"케이뱅크", "089", {"케이", "K bank"}},
      {"카카오뱅크", "090", {"카카오", "kakao"}}, {"토스뱅크", "092", {"토스", "toss"}},
  };
  return banks;
}

std::string bankKey(std::string_view t) { return remembered(t, bankKeyOf); }

// Spaces go before the bank words, so "은 행" is caught as well. "KB 국민은행" becomes "kb국민" and
// "카카오뱅크" becomes "카카오"; a text of just 은행 leaves an empty key, which findBank answers with null.
std::string bankKeyOf(std::string_view t) {
  std::string s = withoutSpaces(text::jsLower(text::nfkc(t)));
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '(' || c == ')' || c == '[' || c == ']'; }),
          s.end());
  return replaceAll(replaceAll(std::move(s), "은행"), "뱅크");
}

const Bank* findBank(std::string_view t) {
  std::string key = bankKey(t);
  if (key.empty()) return nullptr;
  const auto& keys = bankKeys();
  if (auto it = keys.exact.find(key); it != keys.exact.end()) return it->second;
  // Extra text after a bank name is tolerated: "국민은행 강남" has the key "국민강남", which begins with 국민.
  // Keys of one code point count only in the exact lookup above.
  for (const auto& [k, bank] : keys.byLength)
    if (text::codePointCount(k) >= 2 && key.rfind(k, 0) == 0) return bank;
  return nullptr;
}

std::string digitsOf(std::string_view t) {
  std::string out;
  for (char c : t)
    if (isDigit(c)) out += c;
  return out;
}

ParsedAccount parseAccount(std::string_view raw) {
  ParsedAccount p;
  std::string t = trimmed(raw);
  if (t.empty()) return p;
  // A middle dot means the parts are already separated, so banks and holders may contain spaces.
  // Parts from the third on are joined into the holder.
  if (t.find(kMiddleDot) != std::string::npos) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
      size_t at = t.find(kMiddleDot, from);
      parts.push_back(trimmed(std::string_view(t).substr(from, at == std::string::npos ? std::string::npos : at - from)));
      if (at == std::string::npos) break;
      from = at + kMiddleDot.size();
    }
    p.bank = parts[0];
    p.number = parts.size() > 1 ? parts[1] : "";
    p.holder = joinSpace(parts, 2, parts.size());
  } else {
    auto tokens = splitSpaces(t);
    size_t at = tokens.size();
    // An index equal to the token count means not found, and both loops stop once it is set. A
    // token of six digits is preferred; failing that, a hyphenated one of four will do. So "국민
    // 12-34 Kim" yields 12-34, while "국민 1234 Kim" yields no account.
    for (size_t i = 0; i < tokens.size() && at == tokens.size(); ++i)
      if (digitsAndHyphens(tokens[i]) && digitCount(tokens[i]) >= 6) at = i;
    for (size_t i = 0; i < tokens.size() && at == tokens.size(); ++i)
      if (hyphenatedGroups(tokens[i]) && digitCount(tokens[i]) >= 4) at = i;
    if (at == tokens.size()) return p;
    p.bank = joinSpace(tokens, 0, at);
    p.number = tokens[at];
    p.holder = joinSpace(tokens, at + 1, tokens.size());
  }
  // A missing holder is accepted. The dotted form does not test the number for digits, so callers
  // that need them check digitsOf too.
  p.ok = !p.bank.empty() && !p.number.empty();
  return p;
}

// Both separators are written even around an empty part, so the others keep their places.
std::string formatAccount(std::string_view bank, std::string_view number, std::string_view holder) {
  std::string b = trimmed(bank), n = trimmed(number), h = trimmed(holder);
  if (b.empty() && n.empty() && h.empty()) return "";
  return b + std::string(kAccountSeparator) + n + std::string(kAccountSeparator) + h;
}

std::vector<std::string> accountProblems(std::string_view t) {
  std::vector<std::string> out;
  if (isBlank(t)) return out;
  ParsedAccount p = parseAccount(t);
  std::string digits = digitsOf(p.number);
  // An unreadable account reports this alone, since the checks below need its parts; those can add
  // several problems at once.
  if (!p.ok || digits.empty()) {
    out.push_back("계좌를 읽지 못했어요. 은행 · 계좌번호를 나눠 적어 주세요 (적힌 내용: " + std::string(t) + ")");
    return out;
  }
  if (!findBank(p.bank)) out.push_back("은행 이름을 알아보지 못했어요: " + p.bank + ". 은행 코드 칸이 비어요");
  int n = static_cast<int>(digits.size());
  if (n < kAccountMinDigits || n > kAccountMaxDigits)
    out.push_back("계좌번호가 " + std::to_string(n) +
                  "자리예요. 은행 계좌번호는 보통 10~14자리라 빠지거나 더 붙은 숫자가 없는지 봐 주세요");
  if (isBlank(p.holder)) out.push_back("예금주가 비어 있어요. 은행이 받는 분 이름과 맞춰 보지 못해요");
  return out;
}

OrderedMap<std::vector<std::string>> sharedAccounts(const std::vector<AccountHolder>& holders) {
  OrderedMap<std::vector<size_t>> byKey;
  for (size_t i = 0; i < holders.size(); ++i) {
    ParsedAccount p = parseAccount(holders[i].account);
    std::string digits = digitsOf(p.number);
    if (!p.ok || digits.empty()) continue;
    const Bank* bank = findBank(p.bank);
    // The bank code brings spellings together: 국민 and KB with the number 123-456 both give
    // "004:123456". An unknown bank falls back to its cleaned name.
    std::string key = (bank ? std::string(bank->code) : bankKey(p.bank)) + ":" + digits;
    byKey[key].push_back(i);
  }
  OrderedMap<std::vector<std::string>> out;
  for (size_t i = 0; i < holders.size(); ++i) {
    for (const auto& [key, members] : byKey) {
      if (members.size() < 2 || std::find(members.begin(), members.end(), i) == members.end()) continue;
      auto& others = out[holders[i].name];
      // Members are told apart by index, not name, so two holders of the same name still count as
      // sharing.
      for (size_t m : members)
        if (m != i) others.push_back(holders[m].name);
    }
  }
  return out;
}

// Hyphens, dots and en dashes are ignored, so "123-456" equals "123.456". Letter case and bank
// spelling still count, and two empty texts are equal.
bool sameAccount(std::string_view a, std::string_view b) {
  auto clean = [](std::string_view s) {
    std::string t = withoutSpaces(s);
    std::string out;
    for (size_t i = 0; i < t.size();) {
      if (t[i] == '-' || t[i] == '.') {
        ++i;
      } else if (t.compare(i, 3, "\xE2\x80\x93") == 0) {  // en dash
        i += 3;
      } else {
        out += t[i++];
      }
    }
    return out;
  };
  return clean(a) == clean(b);
}

// The prefix keeps an agency and a BJ of the same name from sharing a key.
std::string recipientKey(std::string_view kind, std::string_view name) {
  if (kind == "agency") return "엔터" + std::string(kAccountSeparator) + std::string(name);
  return std::string(name);
}

AgencyGrouping groupByAgency(const std::vector<std::string>& bjNames, const Rules& rules,
                             const std::vector<std::string>& agencyNames) {
  AgencyGrouping g;
  std::vector<std::string> agencies;
  for (const auto& a : agencyNames) {
    std::string t = trimmed(a);
    if (!t.empty() && std::find(agencies.begin(), agencies.end(), t) == agencies.end()) agencies.push_back(t);
  }
  // Creates the entries up front, so an agency without BJs still appears. A BJ whose agency is not
  // in the list goes to the individuals.
  for (const auto& a : agencies) g.byAgency[a];
  for (const auto& bj : bjNames) {
    const PayeeRule* r = rules.find(bj);
    std::string agency = r ? trimmed(r->agency) : "";
    if (!agency.empty() && g.byAgency.contains(agency))
      g.byAgency[agency].push_back(bj);
    else
      g.individuals.push_back(bj);
  }
  return g;
}

std::string maskedAccount(std::string_view t) {
  if (isBlank(t)) return "";
  ParsedAccount p = parseAccount(t);
  std::string digits = digitsOf(p.number);
  auto bankName = [&]() -> std::string {
    if (const Bank* b = findBank(p.bank)) return std::string(b->name);
    return p.bank.empty() ? "은행 없음" : p.bank;
  };
  // Only the tail of a longer number is shown: "국민 123456" becomes "국민은행 ···3456".
  if (!digits.empty()) return bankName() + " ···" + digits.substr(digits.size() >= 4 ? digits.size() - 4 : 0);
  bool dotted = std::string_view(t).find(kMiddleDot) != std::string_view::npos;
  // Text without a recognised number or a middle dot may hold anything, so fixed words stand in
  // for it.
  if (!dotted) return "적어 둔 계좌";
  if (!p.bank.empty() || !p.holder.empty()) return bankName() + " · 번호 없음";
  return "";
}

}  // namespace tb::engine
