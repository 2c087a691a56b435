/*
 * Turns pasted table text into lines that carry a matched target and a status, then writes the new
 * and changed ones into the payout state. readAccountPaste cuts the text into lines and cells,
 * reads them by header or by position, matches the name and compares the account with the stored
 * one. linesToApply picks one line for each target and applyAccountPaste writes it. Lines store
 * indexes into the target vector, so reading and applying must be given the same one. The pointers
 * from linesToApply hold only while its input vector is alive and unchanged.
 */
#include "core/engine/account_paste.h"

#include <algorithm>

#include "core/engine/accounts.h"
#include "core/engine/text_keys.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::engine {
namespace {

// Empty cells are kept because columns count by position: "a,,b" gives three cells, and an empty
// text gives one empty cell.
std::vector<std::string> splitOn(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    size_t at = s.find(sep, from);
    out.push_back(trimmed(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from)));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// The first word and the rest, split at the first JavaScript white space.
std::vector<std::string> firstWordAndRest(std::string_view s) {
  const std::string t = trimmed(s);
  for (size_t pos = 0; pos < t.size();) {
    const size_t start = pos;
    // nextCodePoint has moved pos past the white space, so the word ends at start and the rest
    // begins at pos.
    if (text::isJsSpace(text::nextCodePoint(t, pos))) return {t.substr(0, start), trimmed(std::string_view(t).substr(pos))};
  }
  return {t};
}

// A tab wins over a comma, so commas inside a cell survive in a tabbed paste. With neither, only
// the first word is cut off: "Kim 국민 123-456" gives "Kim" and "국민 123-456", and parseAccount takes
// the second apart.
std::vector<std::string> cellsOf(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return splitOn(line, '\t');
  if (line.find(',') != std::string_view::npos) return splitOn(line, ',');
  return firstWordAndRest(line);
}

bool hasDigit(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any other character restarts the run, so "123-456" has no run of four.
bool hasDigitRun(std::string_view s, size_t n) {
  size_t run = 0;
  for (char c : s) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= n) return true;
  }
  return false;
}

// A business number: three digits, two digits, five digits, hyphens optional.
bool isBizNo(std::string_view s) {
  const std::string t = trimmed(s);
  size_t i = 0;
  for (size_t group : {3u, 2u, 5u}) {
    // A hyphen is skipped only between groups, so 123-45-67890 and 1234567890 both pass; the
    // length test at the end refuses an eleventh digit.
    if (i > 0 && i < t.size() && t[i] == '-') ++i;
    for (size_t k = 0; k < group; ++k, ++i)
      if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
  }
  return i == t.size();
}

// Takes a business number out of the cells (the first cell that is one).
std::string takeBizNo(std::vector<std::string>& cells) {
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if (isBizNo(*it)) {
      std::string found = *it;
      cells.erase(it);
      return found;
    }
  return "";
}

std::string joinCells(const std::vector<std::string>& cells, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < cells.size(); ++i)
    if (!cells[i].empty()) out += (out.empty() ? "" : " ") + cells[i];
  return out;
}

// The values index the parts array in readWithHeader, so its size of six must follow this list.
enum class Field { name, bank, number, holder, account, bizNo };

// A cell with four digits in a row marks the row as data even when a header word appears: "Kim,
// 국민은행, 123456" contains 은행 but is no header. Words may stand anywhere in a cell.
bool isHeader(const std::vector<std::string>& cells) {
  static constexpr const char* kWords[] = {"이름", "성명", "bj", "받는", "은행", "계좌", "예금주", "사업자"};
  bool named = false;
  for (const auto& c : cells) {
    if (hasDigitRun(c, 4)) return false;
    const std::string lower = text::jsLower(c);
    for (const char* w : kWords)
      if (lower.find(w) != std::string::npos) named = true;
  }
  return named;
}

// The first test that fits decides, so "계좌 예금주" is the holder. "계좌번호" is a bare number, while "계좌"
// alone is a whole account with its bank and holder. A title that fits no test becomes a name
// column.
std::vector<Field> headerFields(const std::vector<std::string>& cells) {
  std::vector<Field> out;
  for (const auto& c : cells) {
    if (c.find("사업자") != std::string::npos) out.push_back(Field::bizNo);
    else if (c.find("예금주") != std::string::npos) out.push_back(Field::holder);
    else if (c.find("은행") != std::string::npos) out.push_back(Field::bank);
    else if (c.find("계좌") != std::string::npos)
      out.push_back(c.find("번호") != std::string::npos ? Field::number : Field::account);
    else out.push_back(Field::name);
  }
  return out;
}

// readable turns false only when account text was there and could not be parsed. A line without
// any account stays readable, and statusOf judges it.
struct Read {
  std::string name, account, bizNo;
  bool readable = true;
};

// Text that fails is returned as typed, so it can still be shown. Digits are tested separately
// because parseAccount takes whatever stands between middle dots as the number.
std::string accountFromText(const std::string& typed, bool& readable) {
  const ParsedAccount p = parseAccount(typed);
  if (!p.ok || digitsOf(p.number).empty()) {
    readable = false;
    return typed;
  }
  return formatAccount(p.bank, p.number, p.holder);
}

// The parts are formatted and parsed again, so a missing bank or number clears readable just as in
// typed text; a holder alone is unreadable.
std::string accountFromParts(const std::string& bank, const std::string& number, const std::string& holder, bool& readable) {
  if (bank.empty() && number.empty() && holder.empty()) return "";
  return accountFromText(formatAccount(bank, number, holder), readable);
}

Read readWithHeader(const std::vector<std::string>& cells, const std::vector<Field>& fields) {
  std::string parts[6];
  // Cells past the last header column are ignored, and columns of the same field are joined in
  // order.
  for (size_t i = 0; i < cells.size() && i < fields.size(); ++i) {
    std::string& f = parts[static_cast<size_t>(fields[i])];
    if (!cells[i].empty()) f += (f.empty() ? "" : " ") + cells[i];
  }
  Read r;
  r.name = parts[static_cast<size_t>(Field::name)];
  r.bizNo = parts[static_cast<size_t>(Field::bizNo)];
  // A filled whole-account cell wins over the row's separate bank, number and holder cells.
  const std::string& whole = parts[static_cast<size_t>(Field::account)];
  if (!whole.empty()) r.account = accountFromText(whole, r.readable);
  else
    r.account = accountFromParts(parts[static_cast<size_t>(Field::bank)], parts[static_cast<size_t>(Field::number)],
                                 parts[static_cast<size_t>(Field::holder)], r.readable);
  return r;
}

// bank, number and the rest as holder, when the cells look like that.
bool splitColumns(std::vector<std::string> rest, Read& r) {
  if (rest.size() < 3 || !hasDigit(rest[1]) || hasDigitRun(rest[0], 4)) return false;
  std::vector<std::string> holder(rest.begin() + 2, rest.end());
  // Only the holder cells are searched, because a ten-digit account number in the second cell
  // would pass for a business number.
  if (r.bizNo.empty()) r.bizNo = takeBizNo(holder);
  r.account = accountFromParts(rest[0], rest[1], joinCells(holder), r.readable);
  return true;
}

Read readWithoutHeader(const std::vector<std::string>& cells) {
  Read r;
  r.name = cells.empty() ? "" : cells[0];
  std::vector<std::string> rest(cells.begin() + (cells.empty() ? 0 : 1), cells.end());
  // Columns are tried before a business number is taken out, so a ten-digit account number stays
  // in place. The second try serves a business number ahead of the bank: "123-45-67890, 국민,
  // 123-456, Kim" fails first, as 국민 has no digit, and splits once the number is gone.
  if (splitColumns(rest, r)) return r;
  r.bizNo = takeBizNo(rest);
  if (splitColumns(rest, r)) return r;
  const std::string typed = joinCells(rest);
  if (!typed.empty()) r.account = accountFromText(typed, r.readable);
  return r;
}

// Builds the key for loose comparison. Composing first lets decomposed Hangul match composed;
// brackets go but their content stays, so "Kim (A)" and "kima" have the same key.
std::string cleanName(std::string_view s) {
  std::string out;
  const std::string lowered = text::jsLower(text::nfc(s));
  for (size_t pos = 0; pos < lowered.size();) {
    const char32_t cp = text::nextCodePoint(lowered, pos);
    if (cp == U'(' || cp == U')' || cp == U'[' || cp == U']' || text::isJsSpace(cp)) continue;
    text::appendUtf8(out, cp);
  }
  return out;
}

std::vector<size_t> exactMatches(const std::vector<PasteTarget>& targets, const std::string& name) {
  std::vector<size_t> out;
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].name == name) out.push_back(i);
  return out;
}

// The targets the name can mean: exact, else by cleaned name, else through a saved alias.
std::vector<size_t> matchesOf(const std::vector<PasteTarget>& targets, const OrderedMap<std::string>& aliases,
                              const std::string& name) {
  // A looser step runs only when the stricter one finds nothing, so a near name cannot make an
  // exact one ambiguous.
  if (auto exact = exactMatches(targets, name); !exact.empty()) return exact;
  const std::string key = cleanName(name);
  std::vector<size_t> cleaned;
  for (size_t i = 0; i < targets.size(); ++i)
    if (cleanName(targets[i].name) == key) cleaned.push_back(i);
  if (!cleaned.empty()) return cleaned;
  // Only the first alias that fits is followed, one step, and the name it leads to must match a
  // target exactly.
  for (const auto& [from, into] : aliases)
    if (cleanName(from) == key) return exactMatches(targets, into);
  return {};
}

// Compares the parts rather than the spelling: "국민은행 · 123-456 · Kim" equals "국민 · 123456 · kim".
// If either side cannot be parsed, they differ.
bool sameAccountParts(const std::string& a, const std::string& b) {
  const ParsedAccount pa = parseAccount(a), pb = parseAccount(b);
  const auto holderKey = [](const std::string& h) { return cleanName(text::nfkc(h)); };
  return pa.ok && pb.ok && digitsOf(pa.number) == digitsOf(pb.number) && bankKey(pa.bank) == bankKey(pb.bank) &&
         holderKey(pa.holder) == holderKey(pb.holder);
}

// An empty pasted part counts as the same, since applying leaves that field alone. Fresh needs
// both stored fields blank, so adding an account to a target that has only a business number is a
// change.
PasteStatus statusOf(const Read& r, const PasteTarget& t) {
  if (!r.readable || (r.account.empty() && r.bizNo.empty())) return PasteStatus::unreadable;
  const bool accountSame = r.account.empty() || sameAccountParts(r.account, t.account);
  const bool bizSame = r.bizNo.empty() || digitsOf(r.bizNo) == digitsOf(t.bizNo);
  if (accountSame && bizSame) return PasteStatus::same;
  if (isBlank(t.account) && isBlank(t.bizNo)) return PasteStatus::fresh;
  return PasteStatus::changed;
}

}  // namespace

std::vector<PasteTarget> pasteTargets(const PayoutState& state, const SettlementResult& result) {
  std::vector<PasteTarget> out;
  for (const auto& a : state.config.agencies)
    if (!isBlank(a.name)) out.push_back({"agency", a.name, a.account, a.bizNo});
  for (const auto& row : result.rows) {
    if (row.isUnassigned) continue;
    // A payee without a rule still becomes a target with empty fields, so a first account can be
    // pasted for it.
    const PayeeRule* rule = state.rules.find(row.name);
    out.push_back({"bj", row.name, rule ? rule->account : "", rule ? rule->bizNo : ""});
  }
  return out;
}

std::vector<PasteLine> readAccountPaste(std::string_view text, const std::vector<PasteTarget>& targets,
                                        const OrderedMap<std::string>& aliases) {
  std::vector<PasteLine> out;
  std::optional<std::vector<Field>> header;
  bool first = true;
  size_t number = 0;
  for (size_t from = 0; from <= text.size() && number < kAccountPasteMaxLines;) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(from, end - from);
    from = end + 1;
    // Counted before blank, header and nameless lines are skipped, so the number agrees with the
    // pasted text.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (isBlank(raw)) continue;
    const std::vector<std::string> cells = cellsOf(raw);
    // Only the first line that is not blank can be a header; later lines with header words are
    // read as data.
    if (first) {
      first = false;
      if (isHeader(cells)) {
        header = headerFields(cells);
        continue;
      }
    }
    const Read r = header ? readWithHeader(cells, *header) : readWithoutHeader(cells);
    if (r.name.empty()) continue;
    PasteLine line;
    line.line = number;
    line.name = r.name;
    line.account = r.account;
    line.bizNo = r.bizNo;
    // Only a single match sets target. Ambiguous and unmatched lines leave it empty, which is how
    // linesToApply passes them over.
    const auto matches = matchesOf(targets, aliases, r.name);
    if (matches.size() > 1) {
      // An agency and a BJ of one name: which one is meant cannot be told.
      line.status = PasteStatus::ambiguous;
    } else if (matches.size() == 1) {
      line.target = matches[0];
      line.status = statusOf(r, targets[matches[0]]);
    } else {
      line.status = PasteStatus::notFound;
    }
    // Warnings leave the status alone, so a line with an unusual digit count is still applied.
    if (r.readable && !r.account.empty()) line.warnings = accountProblems(r.account);
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<const PasteLine*> linesToApply(const std::vector<PasteLine>& lines) {
  std::vector<const PasteLine*> last;
  for (const auto& l : lines) {
    if (!l.target) continue;
    auto it = std::find_if(last.begin(), last.end(), [&](const PasteLine* p) { return p->target == l.target; });
    if (it != last.end()) *it = &l;
    else last.push_back(&l);
  }
  std::erase_if(last, [](const PasteLine* l) { return l->status != PasteStatus::fresh && l->status != PasteStatus::changed; });
  return last;
}

PayoutState applyAccountPaste(PayoutState s, const std::vector<PasteLine>& lines, const std::vector<PasteTarget>& targets,
                              const NoShareTest& noShare) {
  for (const PasteLine* l : linesToApply(lines)) {
    const PasteTarget& t = targets[*l->target];
    if (t.kind == "agency") {
      for (auto& a : s.config.agencies)
        if (a.name == t.name) {
          // Empty parts are skipped here and in the patch below, so a line with only a business
          // number keeps the stored account.
          if (!l->account.empty()) a.account = l->account;
          if (!l->bizNo.empty()) a.bizNo = l->bizNo;
        }
      continue;
    }
    Json patch = Json::object();
    if (!l->account.empty()) patch["account"] = l->account;
    if (!l->bizNo.empty()) patch["bizNo"] = l->bizNo;
    // setRule takes the state over and gives it back, so s must be reassigned each time. An empty
    // noShare counts as false.
    s = setRule(std::move(s), t.name, patch, noShare && noShare(t.name));
  }
  return s;
}

const char* statusId(PasteStatus s) {
  switch (s) {
    // The enumerator cannot carry the id's own word, as new is reserved in C++.
    case PasteStatus::fresh: return "new";
    case PasteStatus::changed: return "changed";
    case PasteStatus::same: return "same";
    case PasteStatus::notFound: return "notFound";
    case PasteStatus::unreadable: return "unreadable";
    case PasteStatus::ambiguous: return "ambiguous";
  }
  return "";
}

const char* statusLabel(PasteStatus s) {
  switch (s) {
    case PasteStatus::fresh: return "새로 넣기";
    case PasteStatus::changed: return "바꾸기";
    case PasteStatus::same: return "그대로";
    case PasteStatus::notFound: return "이름 없음";
    case PasteStatus::unreadable: return "읽지 못함";
    case PasteStatus::ambiguous: return "이름 겹침";
  }
  return "";
}

}  // namespace tb::engine
