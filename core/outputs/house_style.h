// The look every workbook shares: colours, fonts, number formats, header,
// data and total rows, outlines, title, notes and statement blocks, the
// signature picture, page setup, footer and watermark.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/xlsx/sheet_names.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

namespace color {
inline constexpr const char* kHeader = "FFF2F2F2";
inline constexpr const char* kInk = "FF000000";
inline constexpr const char* kMuted = "FF404040";
inline constexpr const char* kWhite = "FFFFFFFF";
inline constexpr const char* kLine = "FF404040";
inline constexpr const char* kOutline = "FF000000";
inline constexpr const char* kBrand = "FFFD68BA";
inline constexpr const char* kMoneyInk = "FF1D6FB8";
inline constexpr const char* kGold = "FFFFC000";
inline constexpr const char* kGray = "FF9CA3AF";
inline constexpr const char* kIssueNeg = "FFFEF2F2";
inline constexpr const char* kIssueUnassigned = "FFF3F4F6";
inline constexpr const char* kIssueDup = "FFFEFCE8";
inline constexpr const char* kIssueFix = "FFFFF7ED";
}  // namespace color

namespace numfmt {
inline constexpr const char* kCount = "#,##0";
inline constexpr const char* kMoney = "#,##0;-#,##0";
inline constexpr const char* kRate = "0.0#%";
inline constexpr const char* kShare = "0.0%";
inline constexpr const char* kScore = "#,##0;-#,##0";
inline constexpr const char* kIssueAmount = "#,##0;[Red](#,##0)";
inline constexpr const char* kCheckAmount = "#,##0;[Red]-#,##0";
}  // namespace numfmt

inline constexpr const char* kFontOther = "Apple SD Gothic Neo";
inline constexpr const char* kFontWindows = "Malgun Gothic";
inline constexpr double kBodyFontSize = 10;
inline constexpr const char* kCreator = "Tallybird";
inline constexpr const char* kFooter = "&C&9&P / &N&R&9Tallybird";
inline constexpr int kDefaultNoteCharsPerLine = 90;
inline constexpr size_t kGroupSheetNameChars = 28;

// "Malgun Gothic" when the user agent names Windows, else the other font.
std::string fontForUserAgent(const std::string& userAgent);

using xlsx::Worksheet;

// A workbook with the house creator and font.
xlsx::Workbook newWorkbook(const std::string& fontName = kFontOther);

void styleHeaderRow(Worksheet& s, int row, int firstCol, int lastCol, double height = 24);
void styleDataRow(Worksheet& s, int row, int firstCol, int lastCol);
void styleTotalRow(Worksheet& s, int row, int firstCol, int lastCol);
// Thin grid lines on every cell of the range.
void thinGrid(Worksheet& s, int row1, int col1, int row2, int col2);
// An outline around the range (medium by default), keeping inner borders.
void outline(Worksheet& s, int row1, int col1, int row2, int col2, const char* style = "medium");

// Rows 1–3: "■ {tag}", the spaced-out title, "( {sub} )".
void titleBlock(Worksheet& s, int cols, const std::string& tag, const std::string& title, const std::string& sub);
// "지급명세서" → "지 급 명 세 서" (white space removed first).
std::string spacedTitle(const std::string& title);
void sectionHeading(Worksheet& s, int row, int cols, const std::string& text);
// One merged row per note; returns the row after the block.
int notesBlock(Worksheet& s, int row, int cols, const std::vector<std::string>& notes,
               int charsPerLine = kDefaultNoteCharsPerLine);

struct Signer {
  std::string role;
  std::string name;  // "" prints a blank line to sign on
};
// Statement, date and signer rows; returns the row of the first signer.
int statementBlock(Worksheet& s, int row, int cols, const std::string& statement, const std::string& madeOn,
                   const std::vector<Signer>& signers);
// "{YYYY}년 {M}월 {D}일" of madeOn (today's date is passed in as madeOn by the caller).
std::string koreanLongDate(const std::string& isoDate);
// Places a PNG on the signer row; anything that is not a readable PNG is skipped.
void placeSignature(Worksheet& s, int row, int cols, std::span<const uint8_t> png);

struct PageOptions {
  bool landscape = false;
  bool oneHigh = false;   // fit to exactly one page high
  int printTitleRow = 0;  // 0: none
};
void housePage(Worksheet& s, const PageOptions& p);

// After a sheet is filled: every existing cell gets the body size, ink colour
// and font unless it set its own; left- or right-aligned cells get indent 1.
void finishSheet(Worksheet& s, const std::string& fontName);

// Odd-page header carrying the watermark word on every sheet.
void applyWatermark(xlsx::Workbook& book, const std::string& text);

// Column width in pixels as the spreadsheet draws it.
double columnPixels(const Worksheet& s, int col);

// Sheet name from a group name: forbidden characters become spaces, white
// space collapses, cut to 28 characters, "미지정" when empty, " (n)" when taken.
std::string groupSheetName(const std::string& name, const xlsx::UsedSheetNames& used);

// The id of the plain style aligned horizontally ("left", "center", "right"),
// for rows of fresh cells styled alike.
uint32_t alignedStyle(Worksheet& s, const char* horizontal);

// The style ids moneyCell and a data row's grid give a cell of style `from`:
// resolved once per column, then written straight into every row's cells.
uint32_t moneyStyle(Worksheet& s, uint32_t from, const char* fmt = numfmt::kMoney);
uint32_t gridStyle(Worksheet& s, uint32_t from);

// Sets a cell with a style in one go.
xlsx::Cell& textCell(Worksheet& s, int row, int col, const std::string& text);
xlsx::Cell& moneyCell(Worksheet& s, int row, int col, double value, const char* fmt = numfmt::kMoney);

}  // namespace tb::outputs
