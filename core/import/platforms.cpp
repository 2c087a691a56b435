/*
 * Maps raw platform codes to classes and labels, and sums an export's donations per class to
 * decide which platform it belongs to. Code lookups go through findCode and one constant table; a
 * code not found there falls into the class other. platformMix finds its columns by header name
 * and books each row with a positive amount into one tally. addMixes joins such mixes, and
 * decidePlatform reads only the tallies, not the rows.
 */
#include "core/import/platforms.h"

#include <algorithm>
#include <cstdlib>

#include "core/import/amount.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

struct PlatformCode {
  std::string_view code;
  PlatformClass cls;
  std::string_view display;  // empty: the code itself
};

// Codes must be written in lower case here, because findCode lowers the cell before comparing for
// equality.
constexpr PlatformCode kCodes[] = {
    {"pandalive", PlatformClass::panda, "팬더티비"},       {"toonation", PlatformClass::youtube, "투네이션"},
    {"funnation", PlatformClass::youtube, "펀네이션"},     {"streamdonate", PlatformClass::youtube, "스트림도네이트"},
    {"youtube", PlatformClass::youtube, ""},              {"direct", PlatformClass::account, "계좌후원"},
    {"chzzk", PlatformClass::chzzk, "치지직"},             {"flextv", PlatformClass::other, "FlexTV"},
    {"dallalive", PlatformClass::other, "달라라이브"},
};

// The result points into the constant table, so it stays valid; null means an unknown code.
const PlatformCode* findCode(std::string_view raw) {
  const std::string code = text::jsLower(text::jsTrim(raw));
  for (const auto& c : kCodes)
    if (c.code == code) return &c;
  return nullptr;
}

// Only the header is trimmed and case counts. When a name occurs twice, the first column is taken.
std::optional<size_t> column(const std::vector<std::string>& headers, std::string_view name) {
  for (size_t i = 0; i < headers.size(); ++i)
    if (text::jsTrim(headers[i]) == name) return i;
  return std::nullopt;
}

using text::cellAt;

// Returns a reference into mix, so the caller's additions land in the mix itself.
PlatformTally& tallyOf(PlatformMix& mix, PlatformClass c) {
  switch (c) {
    case PlatformClass::panda: return mix.panda;
    case PlatformClass::youtube: return mix.youtube;
    case PlatformClass::account: return mix.account;
    case PlatformClass::chzzk: return mix.chzzk;
    default: return mix.other;
  }
}

}  // namespace

std::string_view platformClassName(PlatformClass c) {
  switch (c) {
    case PlatformClass::panda: return "panda";
    case PlatformClass::youtube: return "youtube";
    case PlatformClass::account: return "account";
    case PlatformClass::chzzk: return "chzzk";
    default: return "other";
  }
}

std::string_view platformClassLabel(PlatformClass c) {
  switch (c) {
    case PlatformClass::panda: return "팬더티비";
    case PlatformClass::youtube: return "유튜브 웹후원";
    case PlatformClass::account: return "계좌후원";
    case PlatformClass::chzzk: return "치지직";
    default: return "다른 플랫폼";
  }
}

PlatformClass platformClassOf(std::string_view code) {
  const PlatformCode* c = findCode(code);
  return c ? c->cls : PlatformClass::other;
}

// An unknown code comes back trimmed but with its case kept, and so does a known code whose
// display entry is empty.
std::string platformDisplayName(std::string_view code) {
  const PlatformCode* c = findCode(code);
  if (c && !c->display.empty()) return std::string(c->display);
  return text::jsTrim(code);
}

int64_t platformUnitKrw(std::string_view code) {
  // Panda hearts are sold at 100 won each.
  return text::jsLower(text::jsTrim(code)) == "pandalive" ? 100 : 1;
}

bool isStreamDonateHeaders(const std::vector<std::string>& headers) {
  return column(headers, "부호") && column(headers, "후원자계정");
}

PlatformMix platformMix(const std::vector<std::string>& headers, const text::CellTable& rows, size_t firstRow) {
  PlatformMix mix;
  const auto platformCol = column(headers, "플랫폼");
  const auto amountCol = column(headers, "금액");
  const auto signCol = column(headers, "부호");
  for (size_t r = firstRow; r < rows.size(); ++r) {
    const auto row = rows[r];
    const auto amount = readAmount(cellAt(row, amountCol));
    // The direction of a donation is read from the sign column below, so an amount that is
    // unreadable, zero or negative leaves the row out of both the count and the sum.
    if (!amount || *amount <= 0) continue;
    const std::string code = text::jsTrim(cellAt(row, platformCol));
    const PlatformClass cls = platformClassOf(code);
    PlatformTally& t = tallyOf(mix, cls);
    t.rows += 1;
    // A "-" row still counts as a row while its money is taken off: rows of 5000 and "-" 2000 give
    // rows 2 and won 3000.
    t.won += text::jsTrim(cellAt(row, signCol)) == "-" ? -*amount : *amount;
    // Codes are listed once, in first-seen order and spelled as in the cell, so two spellings in
    // different case are two entries. A row with an empty code is counted under other but adds
    // nothing to the list.
    if (cls == PlatformClass::other && !code.empty() &&
        std::find(mix.otherCodes.begin(), mix.otherCodes.end(), code) == mix.otherCodes.end())
      mix.otherCodes.push_back(code);
  }
  return mix;
}

PlatformMix addMixes(const PlatformMix& a, const PlatformMix& b) {
  PlatformMix out = a;
  auto add = [](PlatformTally& x, const PlatformTally& y) {
    x.rows += y.rows;
    x.won += y.won;
  };
  add(out.panda, b.panda);
  add(out.youtube, b.youtube);
  add(out.account, b.account);
  add(out.chzzk, b.chzzk);
  add(out.other, b.other);
  // The codes of a come first, then those of b that are not yet listed.
  for (const auto& c : b.otherCodes)
    if (std::find(out.otherCodes.begin(), out.otherCodes.end(), c) == out.otherCodes.end()) out.otherCodes.push_back(c);
  return out;
}

bool mixHasRows(const PlatformMix& m) {
  return m.panda.rows + m.youtube.rows + m.account.rows + m.chzzk.rows + m.other.rows > 0;
}

// Sums are compared by absolute value, so a class whose refunds outweigh its donations still
// weighs by its size. Panda is first set against youtube alone, and a tie goes to panda; account
// rows without youtube or panda rows also give "youtube". Chzzk must then be strictly larger than
// the winner, and against "youtube" the account money is added in: youtube 30000 and account 40000
// without panda rows hold until chzzk passes 70000. Rows of the class other decide nothing, so a
// mix with only those gives none.
std::optional<std::string> decidePlatform(const PlatformMix& m) {
  const int64_t panda = std::llabs(m.panda.won);
  std::optional<std::string> first;
  if (m.panda.rows > 0 && panda >= std::llabs(m.youtube.won)) first = "panda";
  else if (m.youtube.rows + m.account.rows > 0) first = "youtube";
  else if (m.panda.rows > 0) first = "panda";
  if (m.chzzk.rows == 0) return first;
  if (!first) return "chzzk";
  const int64_t chzzk = std::llabs(m.chzzk.won);
  if (*first == "panda") return chzzk > panda ? "chzzk" : *first;
  return chzzk > std::llabs(m.youtube.won + m.account.won) ? "chzzk" : *first;
}

bool lacksDonorIds(const std::vector<std::string>& headers, const text::CellTable& rows) {
  const auto platformCol = column(headers, "플랫폼");
  const auto accountCol = column(headers, "후원자계정");
  bool anyPanda = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto row = rows[r];
    if (text::jsLower(text::jsTrim(cellAt(row, platformCol))) != "pandalive") continue;
    anyPanda = true;
    // One panda row with an account settles the answer, so the scan stops there.
    if (!text::jsTrim(cellAt(row, accountCol)).empty()) return false;
  }
  return anyPanda;
}

}  // namespace tb::import
