// The streamed import replies must be the very bytes the JSON library writes
// for the same records: escapes, non-ASCII text, fractional shares, nulls,
// optional fields, and the library's own error for text that is not UTF-8.
#include <gtest/gtest.h>

#include "core/import/interpret.h"
#include "core/import/reply_json.h"

using namespace tb::import;

namespace {

std::string streamed(const auto& value) {
  std::string out;
  writeJson(out, value);
  return out;
}

}  // namespace

TEST(ReplyJson, StringsEscapeAsTheLibraryDoes) {
  std::vector<std::string> cases = {
      "",
      "plain",
      "홍길동 (대표)",
      "quote \" and backslash \\",
      "tab\tnewline\ncr\rbell\x07 form\f back\b unit\x1f del\x7f",
      std::string("nul\0inside", 10),
      "emoji 😀 and U+2028 \u2028",
  };
  // An escape at every position of the words the string is scanned by.
  for (size_t at = 0; at < 18; ++at)
    for (const char special : {'"', '\\', '\n', '\x1f'}) {
      std::string s = "abcdefghijklmnopqr홍";
      s.insert(at, 1, special);
      cases.push_back(s);
    }
  for (const auto& s : cases) {
    std::string out;
    writeJsonString(out, s);
    EXPECT_EQ(out, tb::Json(s).dump()) << s;
  }
}

TEST(ReplyJson, TextThatIsNotUtf8FailsLikeTheLibrary) {
  for (const std::string bad : {"\xff", "ok\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
    std::string expected;
    try {
      (void)tb::Json(bad).dump();
    } catch (const std::exception& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    std::string out;
    try {
      writeJsonString(out, bad);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

TEST(ReplyJson, InterpretationMatchesTheDocument) {
  // Unassigned rows, repeats, a representative, ranks, notes with quotes and
  // line breaks, a negative score, shares that are not whole, an alias, a
  // stream-donate platform file and an empty file.
  const std::vector<std::pair<std::string, InterpretOptions>> cases = {
      {"후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타,회차\n"
       "2025-03-03 20:00,a(가),100,(부장) 홍길동,0,0,\"수정 \"\"메모\"\"\",3회차\n"
       "2025-03-03 20:01,b@wedisk,200,(부장) 홍길동,-5,1,\"두\n줄\",3회차\n"
       "2025-03-03 20:02,c,300,홍길동,0,0,,3회차\n"
       "2025-03-10 20:00,e,50,미지정,0,0,,10회차\n"
       "2025-03-10 20:00,e,50,미지정,0,0,,10회차\n"
       "2025-03-10 21:00,f,70,김철수 (대표),0,0,,10회차\n"
       "2025-03-10 21:00,g,abc,김철수,0,0,,10회차\n",
       {}},
      {"후원시간,후원 아이디(닉네임),후원하트,참여BJ\n"
       "2025-03-03 20:00,a,1,갑\n2025-03-03 20:00,b,2,갑\n2025-03-03 20:00,c,4,을\n",
       [] {
         InterpretOptions o;
         o.includeUnassigned = true;
         o.aliases["을"] = "갑";
         o.exclude = {"병"};
         return o;
       }()},
      {"후원일시,닉네임,아이디,후원금액,플랫폼,부호,참여BJ\n"
       "2025-03-03 20:00,가,a,1000,PANDA,,갑\n2025-03-03 20:01,나,b,1500,YOUTUBE,-,을\n",
       {}},
      {"", {}},
  };
  for (const auto& [csv, options] : cases) {
    const FileInterpretation fi = interpret(csv, options);
    EXPECT_EQ(streamed(fi), toJson(fi).dump()) << csv;
  }
}

TEST(ReplyJson, ImportResultMatchesTheDocument) {
  ImportResult r;
  r.name = "1회차 외 1개";
  r.text = "a,b\n\"x\"\"y\",\"줄\n바꿈\"\n";
  FileReport f;
  f.name = "1회차.csv";
  f.kind = "csv";
  f.rows = 2;
  f.round = "1회차";
  f.duplicates = DuplicateReport{1, 1500.5, "2회차.csv", false, true};
  r.files = {f, f};
  r.rounds = {"1회차"};
  EXPECT_EQ(streamed(r), toJson(r).dump());
  r.sdPlatform = "panda";
  r.representatives = {"대표"};
  EXPECT_EQ(streamed(r), toJson(r).dump());
}
