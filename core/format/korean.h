// Korean number, money, date and particle helpers: the one place where an
// amount, count or date is turned into the text people read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::format {

inline constexpr std::string_view kMinus = "\xE2\x88\x92";  // U+2212

std::string count(double n);              // 1,234,567 (up to three fraction digits)
std::string won(int64_t krw);             // −1,234원
std::string signedWon(int64_t krw);       // +1,234원
std::string roundedWon(double krw);       // -1,235원 with a hyphen-minus
std::string roundedNumber(double n);      // -1,235
std::string shortWon(int64_t krw);        // 1.2억, 6만, 9,999원
std::string percent(double pct);          // 3.3%, 66.67%
std::string unitWord(int64_t unitKrw = 100);
std::string amountLabel(int64_t unitKrw = 100);
std::string taxNote(int64_t vatKrw, int64_t withholdingKrw);
std::string shortDate(std::string_view ymd);    // 3/7
std::string koreanDate(std::string_view ymd);   // 3월 7일
std::string deadlineLabel(int64_t days);        // D-3, D-DAY, 2일 지남
std::string particle(std::string_view word, std::string_view pair);  // pair like "을/를"
std::string objectParticle(std::string_view word);
std::string placeWord(bool desktop);
std::string taxModeLabel(std::string_view mode);

}  // namespace tb::format
