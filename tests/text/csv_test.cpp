#include "core/text/csv.h"

#include <gtest/gtest.h>

#include <random>

using tb::text::CsvOptions;
using tb::text::CsvRow;
using tb::text::csvField;
using tb::text::guessDelimiter;
using tb::text::parseCsv;
using tb::text::CellTable;
using tb::text::CsvShape;
using tb::text::measureCsv;
using tb::text::parseCsvCells;

TEST(Csv, QuotingLineBreaksAndEmptyLines) {
  struct Case {
    std::string in;
    std::vector<CsvRow> rows;
  } cases[] = {
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
      {"a\n\n\r\n\nb", {{"a"}, {"b"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
      {"\"line\r\nbreak\",2", {{"line\r\nbreak", "2"}}},
      {"a,,\n", {{"a", "", ""}}},
      {",", {{"", ""}}},
      {"\"\"\nb", {{"b"}}},                           // a quoted empty line is still empty
      {"a\"b,c", {{"a\"b", "c"}}},                    // quote inside a plain field is kept
      {"\"ab\"cd,e", {{"abcd", "e"}}},                // text after the closing quote is kept
      {"\"open,\nnever closed", {{"open,\nnever closed"}}},
      {"\xEF\xBB\xBF" "BJ,amount\n", {{"BJ", "amount"}}},  // one leading mark dropped
      {"", {}},
      {"\n\n", {}},
      {"a,\"b\"\"\r\nc\"\"\"", {{"a", "b\"\r\nc\""}}},  // doubled quotes around a break, text ends
      {"\"x\",\"y\"", {{"x", "y"}}},                         // quoted last cell, no final break
      {"a\r\r\"b\"\"c\"d\rx", {{"a"}, {"b\"cd"}, {"x"}}},       // CR-only ends, text after the quote
  };
  for (const auto& c : cases) EXPECT_EQ(parseCsv(c.in), c.rows) << c.in;
}

TEST(Csv, OptionsTrimAndKeepEmptyLines) {
  // Trimming also reaches inside quotes, so " q " becomes q. The line of three spaces still yields
  // a row with one empty cell although empty lines are skipped by default: it has content before
  // trimming, so it does not count as empty.
  CsvOptions trim;
  trim.trimCells = true;
  // JS trim knows the no-break space, the ideographic space and U+FEFF.
  EXPECT_EQ(parseCsv(" a \t,\xC2\xA0\xED\x99\x8D\xE3\x80\x80,\" q \"\n   \n", trim),
            (std::vector<CsvRow>{{"a", "\xED\x99\x8D", "q"}, {""}}));
  CsvOptions keep;
  keep.skipEmptyLines = false;
  EXPECT_EQ(parseCsv("a\n\nb", keep), (std::vector<CsvRow>{{"a"}, {""}, {"b"}}));
  CsvOptions tab;
  tab.delimiter = '\t';
  EXPECT_EQ(parseCsv("a,b\tc", tab), (std::vector<CsvRow>{{"a,b", "c"}}));
}

TEST(Csv, GuessesTheDelimiterThatSplitsConsistently) {
  // Consistency across lines decides, not the raw count. In the third case a semicolon gives two
  // cells on every line, while a comma would give 1, 2 and 2. A delimiter inside quotes does not
  // count, and a text with nothing to split on falls back to the comma.
  const std::pair<std::string, char> cases[] = {
      {"a,b,c\n1,2,3\n", ','},
      {"a\tb\tc\n1\t2,5\t3\n", '\t'},
      {"a;b\n1,5;2\n3,5;4\n", ';'},
      {"single\ncolumn\n", ','},
      {"\"x;y\",b\n1,2\n", ','},
      {"", ','},
  };
  for (const auto& [text, delim] : cases) EXPECT_EQ(guessDelimiter(text), delim) << text;
}

TEST(Csv, FieldsWrittenAreReadBack) {
  EXPECT_EQ(csvField("plain"), "plain");
  EXPECT_EQ(csvField("a,b"), "\"a,b\"");
  EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csvField("a;b", ';'), "\"a;b\"");
  // Quoting depends on the delimiter in use: a semicolon needs none when the delimiter is the
  // default comma.
  EXPECT_EQ(csvField("a;b"), "a;b");
  std::mt19937 rng(7);
  // The three bytes of a Hangul syllable are drawn singly, so cells often hold broken UTF-8 and
  // must still come back byte for byte.
  const std::string alphabet = "ab,\"\r\n ;\t\xEA\xB0\x80";
  for (int round = 0; round < 500; ++round) {
    CsvRow row(1 + rng() % 4);
    for (auto& cell : row)
      for (int n = rng() % 6; n > 0; --n) cell += alphabet[rng() % alphabet.size()];
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + csvField(row[i]);
    if (row.size() == 1 && row[0].empty()) continue;  // an empty line is skipped by design
    CsvOptions keep;
    keep.skipEmptyLines = false;
    const auto back = parseCsv(line, keep);
    // More than one row here would mean that a line break inside a cell was written without
    // quotes.
    ASSERT_EQ(back.size(), 1u) << line;
    EXPECT_EQ(back[0], row) << line;
  }
}

TEST(Csv, MeasuresWhatTheParserWouldRead) {
  // CsvShape serves both as the result and as the set of bounds; with every bound at SIZE_MAX no
  // figure can pass one, so the whole text is measured.
  const CsvShape unbounded{SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
  struct Case {
    std::string text;
    // The longest field is counted in raw bytes, quotes included: "x""y" counts 6 although its
    // value has 3 characters, and the unclosed field counts 1 + 4 + 1 + 4 = 10.
    CsvShape shape;  // rows, widest row, cells, longest field
  } cases[] = {
      {"a,b\n1,22\n", {2, 2, 4, 2}},
      {"\n\r\n\n", {0, 0, 0, 0}},
      {"\"\"\n,\n", {1, 2, 2, 2}},  // "" alone is an empty line; "," is two cells
      {"a,\"x\"\"y\",c\r\nd", {2, 3, 4, 6}},
      {"a,", {1, 2, 2, 1}},
      {"\"open\nline", {1, 1, 1, 10}},
      {"\xEF\xBB\xBF" "h\n", {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const CsvShape m = measureCsv(c.text, ',', unbounded);
    EXPECT_EQ(m.rows, c.shape.rows) << c.text;
    EXPECT_EQ(m.widestRow, c.shape.widestRow) << c.text;
    EXPECT_EQ(m.cells, c.shape.cells) << c.text;
    EXPECT_EQ(m.longestField, c.shape.longestField) << c.text;
  }
  // Against the parser on random texts.
  std::mt19937 rng(11);
  // The comma and the line feed appear twice to make separators and empty lines more frequent.
  const std::string alphabet = "ab,,\"\r\n\n ";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int n = rng() % 24; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    const CellTable parsed = parseCsvCells(text);
    const CsvShape m = measureCsv(text, ',', unbounded);
    // The longest field is left out of this comparison because the parsed cells have already lost
    // their quotes.
    size_t cells = 0, widest = 0;
    for (size_t r = 0; r < parsed.size(); ++r) {
      cells += parsed[r].size();
      widest = std::max(widest, parsed[r].size());
    }
    ASSERT_EQ(m.rows, parsed.size()) << text;
    EXPECT_EQ(m.cells, cells) << text;
    EXPECT_EQ(m.widestRow, widest) << text;
  }
  // The scan stops once a figure passes its bound.
  const CsvShape stop = measureCsv(std::string(1000, '\n') + "a\nb\nc\nd\n", ',', {2, SIZE_MAX, SIZE_MAX, SIZE_MAX});
  // The thousand empty lines add no rows. With a bound of 2, the scan ends at the third row, the
  // first count above it, and never counts the fourth.
  EXPECT_EQ(stop.rows, 3u);
}

// The parse within bounds refuses exactly the texts the measure finds past a
// bound, with the measure's shape, and otherwise reads what the plain parse
// reads; it stops early without building the rest.
TEST(Csv, BoundedParseAgreesWithTheMeasure) {
  std::mt19937 rng(23);
  const std::string alphabet = "ab,,\"\r\n\n ";
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int n = rng() % 32; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    const CsvShape bounds{rng() % 5, rng() % 4, rng() % 9, rng() % 6};
    const CsvShape measured = measureCsv(text, ',', bounds);
    const auto bounded = tb::text::parseCsvCellsWithin(text, {}, bounds);
    ASSERT_EQ(bounded.past.has_value(), tb::text::isPast(measured, bounds)) << text;
    if (bounded.past) {
      EXPECT_EQ(bounded.past->rows, measured.rows) << text;
      EXPECT_EQ(bounded.past->widestRow, measured.widestRow) << text;
      EXPECT_EQ(bounded.past->cells, measured.cells) << text;
      EXPECT_EQ(bounded.past->longestField, measured.longestField) << text;
      EXPECT_TRUE(bounded.table.empty());
    } else {
      EXPECT_TRUE(bounded.table == parseCsvCells(text)) << text;
    }
  }
  // One row of a million cells past a bound of ten: refused, with the row as
  // wide as the measure finds it.
  const std::string wide(1'000'000, ',');
  const auto refused = tb::text::parseCsvCellsWithin(wide, {}, {SIZE_MAX, 10, SIZE_MAX, SIZE_MAX});
  ASSERT_TRUE(refused.past.has_value());
  EXPECT_GT(refused.past->widestRow, 10u);
  EXPECT_TRUE(refused.table.empty());
}
