/*
 * Holds Pattern to the answers of a JavaScript engine recorded in a JSON fixture, then tests its
 * limits with inputs written here. Each recorded case compiles one expression and runs it through
 * exec, test, replaceAll, matchAll and split on the same text. The remaining tests cover very long
 * texts, copying, a malformed expression and patterns whose backtracking would explode.
 */
#include "core/text/pattern.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"

using tb::text::Pattern;

// Expressions and texts answered by a JavaScript engine
// (tests/fixtures/text/make_pattern_cases.mjs writes the file).
TEST(Pattern, AgreesWithJavaScriptOnExecReplaceMatchAllAndSplit) {
  std::ifstream in(TB_FIXTURES "/text/pattern_cases.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const auto all = tb::Json::parse(ss.str());
  int checked = 0;
  for (const auto& c : all["cases"]) {
    const auto source = c["source"].get<std::string>();
    const auto flags = c["flags"].get<std::string>();
    const auto text = c["text"].get<std::string>();
    const Pattern p(source, flags);
    ASSERT_TRUE(p.valid()) << source << " " << p.error();
    const auto got = p.exec(text);
    // A null in the fixture means no match, and test must agree with exec in both branches.
    if (c["exec"].is_null()) {
      EXPECT_FALSE(got) << "/" << source << "/" << flags << " on [" << text << "]";
      EXPECT_FALSE(p.test(text));
    } else {
      // This has to be an ASSERT, since the next line dereferences the result.
      ASSERT_TRUE(got) << "/" << source << "/" << flags << " on [" << text << "]";
      EXPECT_EQ(*got, c["exec"].get<std::vector<std::string>>()) << "/" << source << "/" << flags << " on [" << text << "]";
      EXPECT_TRUE(p.test(text));
    }
    const auto replacement = c["replacement"].get<std::string>();
    EXPECT_EQ(p.replaceAll(text, replacement), c["replaced"].get<std::string>())
        << "/" << source << "/" << flags << " on [" << text << "] with " << replacement;
    EXPECT_EQ(p.matchAll(text), c["all"].get<std::vector<std::vector<std::string>>>())
        << "/" << source << "/" << flags << " on [" << text << "]";
    EXPECT_EQ(p.split(text), c["pieces"].get<std::vector<std::string>>())
        << "/" << source << "/" << flags << " on [" << text << "]";
    ++checked;
  }
  // Keeps a fixture that has shrunk from passing with hardly any cases checked.
  EXPECT_GT(checked, 2000);
  for (const auto& source : all["invalid"]) {
    // An invalid expression can still be used: it matches nothing, not even the empty text.
    const Pattern p(source.get<std::string>());
    EXPECT_FALSE(p.valid()) << source;
    EXPECT_FALSE(p.test(""));
  }
}

TEST(Pattern, LongTextsDoNotExhaustTheStack) {
  const std::string text(500'000, 'a');
  EXPECT_TRUE(Pattern("^(?:a|b)*$").test(text));
  EXPECT_TRUE(Pattern("^.*$").test(text));
  EXPECT_EQ(Pattern("a+").replaceAll(text + "b", "x"), "xb");
  // The group takes all 500,000 characters before c fails, so the matcher must also back out of
  // that many repetitions.
  EXPECT_FALSE(Pattern("^(a)*c").test(text));
}

TEST(Pattern, CopiesMatchIndependently) {
  Pattern a("^\\d+$");
  Pattern b = a;
  // Assigning to a after the copy shows that b keeps its own expression and flags.
  a = Pattern("^x$", "i");
  EXPECT_TRUE(b.test("123"));
  EXPECT_TRUE(a.test("X"));
  EXPECT_FALSE(a.test("123"));
}

TEST(Pattern, MalformedExpressionsFoundByFuzzingStayInBounds) {
  // A backreference to a group the expression never closes once read past the group slots.
  const std::string source = "\\3(?<(((\\((>)";
  tb::text::Pattern pattern(source);
  // The results are thrown away because only a normal return matters here.
  EXPECT_NO_FATAL_FAILURE((void)pattern.test("(((("));
  EXPECT_NO_FATAL_FAILURE((void)pattern.exec("abc"));
}

TEST(Pattern, ExponentialBacktrackingGivesUpInsteadOfHanging) {
  // Both branches take the same character, so a failing match would retry 2^40 ways.
  const std::string text(40, 'a');
  // None of these can match, as the text has no b. They put the doubling choice in a plain group,
  // before a lookbehind and inside a lookahead.
  for (const char* source : {"(a|a)*b", "^(a|aa)*$(?<=b)", "(?=(a|a)*b)"}) {
    const Pattern p(source);
    EXPECT_FALSE(p.test(text)) << source;
    // Giving up counts as no match, so the text comes back unchanged.
    EXPECT_EQ(p.replaceAll(text, "x"), text) << source;
  }
  // Ordinary backtracking stays well inside the limit.
  EXPECT_TRUE(Pattern("^(a|a)*$").test(text));
  // The lazy group grows one character at a time across 2000 x's before the rest fits: the
  // underscore, then 20, then 240101, which is just the six digits the pattern requires.
  EXPECT_TRUE(Pattern("^([\\s\\S]*?)[\\s_\\-.]*20\\d{6,12}([\\s\\S]*)$").test(std::string(2000, 'x') + "_20240101"));
}
