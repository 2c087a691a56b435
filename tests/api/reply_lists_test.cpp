// Long reply lists handed over apart must come back as the very JSON the
// value would have held: natively they are written back in place, and the
// page rebuilds them from the texts (cut at UTF-16 ends) and the cells.
#include <gtest/gtest.h>

#include "core/api/api.h"
#include "core/api/reply_lists.h"
#include "core/import/interpret.h"
#include "core/import/reply_json.h"

using tb::Json;
using tb::api::ReplyLists;

namespace {

// Unassigned rows with texts that test the cutting: astral characters (two
// UTF-16 units), a line separator, quotes and backslashes, Hangul, a repeat.
const std::string kSeason =
    "참여BJ,후원 아이디(닉네임),후원하트,후원시간,기타\n"
    "홍길동,a(가),100,2025-03-01 20:00,수정\n"
    "미지정,b(😀별),50,2025-03-01 20:01,\n"
    ",\"c(따옴표\"\" \\ 역슬래시)\",30,2025-03-01 20:02,\n"
    "미지정,d(줄\u2028나눔𝄞),7,2025-03-01 20:03,\n"
    "미지정,b(😀별),50,2025-03-01 20:01,\n";

// With apart left null, the lists are written inside the reply text. Given a ReplyLists, a long
// list is left there instead, and the reply describes it under "lists".
std::string callOf(const std::string& command, const Json& args, ReplyLists* apart = nullptr) {
  std::vector<uint8_t> bytes;
  return tb::api::call(command, args.dump(), {}, bytes, apart);
}

// What the page does with the lists: decode the texts once, cut them at
// their UTF-16 ends, and build each record from its cells.
Json rebuilt(const ReplyLists& lists, const Json& described) {
  const std::string bytes = lists.textBytes();
  const auto ends = lists.textEnds();
  std::u16string joined;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the number of continuation bytes, and shifting 0x3F by that number
    // leaves its payload mask: 0x1F for two-byte forms, 0x0F for three, 0x07 for four. Nothing is
    // validated here, so the joined text must already be whole UTF-8.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    // The ends count UTF-16 units, so an astral character has to take two places. U+1F600 less
    // 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      joined += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      joined += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      joined += static_cast<char16_t>(cp);
    }
  }
  // The last end must meet the end of the joined text, or some text would belong to no entry.
  EXPECT_EQ(ends.empty() ? 0 : ends.back(), joined.size());
  std::vector<std::string> texts;
  // The increment makes the end just used the next start and moves i on in one step. Two equal
  // ends give an empty text.
  for (size_t i = 0, start = 0; i < ends.size(); start = ends[i++]) {
    std::string utf8;
    for (size_t u = start; u < ends[i]; ++u) {
      char32_t cp = joined[u];
      // The inner ++u consumes the low half of the pair, which relies on no end falling between
      // two halves.
      if (cp >= 0xD800 && cp < 0xDC00) cp = 0x10000 + ((cp - 0xD800) << 10) + (joined[++u] - 0xDC00);
      if (cp < 0x80) utf8 += static_cast<char>(cp);
      else if (cp < 0x800) utf8 += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
      else if (cp < 0x10000)
        utf8 += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F))};
      else
        utf8 += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    texts.push_back(utf8);
  }
  EXPECT_EQ(described["texts"].get<size_t>(), texts.size());
  Json out = Json::array();
  for (size_t n = 0; n < lists.lists().size(); ++n) {
    const auto& list = lists.lists()[n];
    const auto cells = lists.cellsOf(n);
    EXPECT_EQ(described["lists"][n]["rows"].get<size_t>(), list.rows());
    Json records = Json::array();
    // Cells lie flat, record after record. Only the inner loop advances c, one cell per field, so
    // the cell count must be a multiple of the field count.
    for (size_t c = 0; c < cells.size();) {
      Json record = Json::object();
      for (size_t f = 0; f < list.fields.size(); ++f, ++c) {
        // A text cell holds an index into the texts, which are shared by the lists; at() throws on
        // an index out of range. Other cells hold the number itself.
        if (list.isText[f]) record[list.fields[f]] = texts.at(static_cast<size_t>(cells[c]));
        else record[list.fields[f]] = static_cast<int64_t>(cells[c]);
      }
      records.push_back(record);
    }
    out.push_back({{"at", described["lists"][n]["at"]}, {"records", records}});
  }
  return out;
}

}  // namespace

// Compares the raw reply text, not parsed values, so key order, spacing and escapes must also
// agree with writeJson. The second input has a single row, and that row names its BJ.
TEST(ReplyLists, InPlaceTheyReadAsTheWholeInterpretation) {
  for (const Json& args : {Json{{"text", kSeason}}, Json{{"text", "참여BJ,아이디,금액\n홍길동,a,100\n"}}}) {
    const auto fi = tb::import::interpret(args["text"].get<std::string>(), {});
    std::string whole;
    tb::import::writeJson(whole, fi);
    EXPECT_EQ(callOf("import.interpret", args), "{\"ok\":true,\"value\":" + whole + "}");
  }
}

TEST(ReplyLists, ApartTheyRebuildTheSameValue) {
  const Json args{{"files", Json::array({{{"name", "3회차.csv"}, {"text", kSeason}}})}};
  const Json placed = Json::parse(callOf("import.inspect", args));
  ReplyLists apart;
  Json reply = Json::parse(callOf("import.inspect", args, &apart));
  ASSERT_TRUE(reply.contains("lists"));
  Json& computed = reply["value"]["computed"];
  EXPECT_EQ(computed["unassigned"], Json::array());
  EXPECT_EQ(computed["result"]["issues"], Json::array());
  for (const Json& list : rebuilt(apart, reply["lists"])) {
    // Follows the keys down from "value" to the emptied array. A wrong key would add a new member
    // here, and the final comparison would then show it.
    Json* at = &reply["value"];
    for (const auto& key : list["at"]) at = &(*at)[key.get<std::string>()];
    *at = list["records"];
  }
  // The reply with its lists in place has no such member, so it goes before the texts are
  // compared.
  reply.erase("lists");
  // Four of the five rows have no BJ: three marked 미지정, the repeat counted again, and one left
  // blank. The check keeps the comparison from passing on empty lists.
  ASSERT_EQ(placed["value"]["computed"]["unassigned"].size(), 4u);
  EXPECT_EQ(reply.dump(), placed.dump());
}

// A compact inspection carries the first page of donations without a BJ and
// how many there are, no row notes, and otherwise what the whole one says.
TEST(ReplyLists, CompactInspectionCarriesTheFirstPage) {
  const Json files = Json::array({{{"name", "3회차.csv"}, {"text", kSeason}}});
  const Json whole = Json::parse(callOf("import.inspect", {{"files", files}}))["value"];
  const Json& all = whole["computed"]["unassigned"];
  ASSERT_EQ(all.size(), 4u);
  ASSERT_FALSE(whole["computed"]["result"]["issues"].empty());
  // A page of 2 shows two rows and 0 shows none. A missing size (null here, so not sent) or one
  // that is not a number shows all four.
  for (const auto& [page, shown] : {std::pair<Json, size_t>{2, 2}, {0, 0}, {Json(), 4}, {"ten", 4}}) {
    Json args{{"files", files}, {"compact", true}};
    if (!page.is_null()) args["unassignedPage"] = page;
    ReplyLists apart;
    Json compact = Json::parse(callOf("import.inspect", args, &apart))["value"];
    // Even with a ReplyLists on offer, the short page stays inside the value.
    EXPECT_TRUE(apart.lists().empty()) << page;
    Json& computed = compact["computed"];
    EXPECT_EQ(computed["unassignedTotal"], 4) << page;
    EXPECT_EQ(computed["unassigned"], Json(std::vector<Json>(all.begin(), all.begin() + shown))) << page;
    EXPECT_EQ(computed["result"]["issues"], Json::array()) << page;
    computed.erase("unassignedTotal");
    // Puts back what a compact reply shortens, so that one comparison covers everything else. The
    // table rows and the imported text are emptied on the expected side instead.
    computed["unassigned"] = all;
    computed["result"]["issues"] = whole["computed"]["result"]["issues"];
    Json expected = whole;
    expected["computed"]["rows"] = Json::array();
    expected["imported"]["text"] = "";
    EXPECT_EQ(compact, expected) << page;
  }
}

// The list at offset 17 begins before the one at offset 5, so filling either must not shift the
// other's place. Values go to the list begun last, in field order, and "b" gets none and stays
// empty. The number is one past 2^53 in size, which a double would round to ...992.
TEST(ReplyLists, PlacedByOffsetWhateverOrderTheyBegan) {
  ReplyLists lists;
  const std::string value = R"({"b":[],"a":{"c":[]}})";
  lists.begin({"a", "c"}, {"n", "t"}, {false, true}, value.find("[]", 10));
  lists.number(-9007199254740993);
  lists.text("");
  lists.begin({"b"}, {"t"}, {true}, value.find("[]"));
  EXPECT_EQ(lists.placedIn(value), R"({"b":[],"a":{"c":[{"n":-9007199254740993,"t":""}]}})");
  EXPECT_TRUE(lists.canTravelApart());
}

// The byte 0xFF occurs nowhere in UTF-8. One such text is enough to keep the lists from travelling
// apart, though "ok" before it is valid, and writing them in place throws too.
TEST(ReplyLists, TextThatIsNotUtf8StaysInTheValue) {
  ReplyLists lists;
  lists.begin({"x"}, {"t"}, {true}, 5);
  lists.text("ok");
  lists.text("\xff");
  EXPECT_FALSE(lists.canTravelApart());
  EXPECT_ANY_THROW(lists.placedIn(R"({"x":[]})"));
}
