// The same known season exported as the user does it: the bank workbook and the
// transfer list carry exactly the transfers the settlement computed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/api/api.h"
#include "core/archive/zip_reader.h"
#include "core/base/json.h"
#include "core/xlsx/reader.h"

namespace {

using tb::Json;

std::string readFixture(const std::string& name) { return tb::testing::fixtureText("examples/" + name); }

std::string entryText(const tb::archive::ZipReader& zip, const std::string& suffix) {
  for (const auto& e : zip.entries())
    if (e.name.size() >= suffix.size() && e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      auto bytes = zip.read(e);
      if (bytes) return std::string(bytes->begin(), bytes->end());
    }
  ADD_FAILURE() << "no entry ending in " << suffix;
  return {};
}

TEST(ExportExample, BankFileHoldsThePositiveTransfers) {
  Json args{{"files", Json::array({Json{{"name", "season_payees.csv"}, {"text", readFixture("season_payees.csv")}}})},
            {"state", Json::parse(readFixture("season_payees.state.json"))},
            {"today", "2025-04-01"}};
  std::vector<uint8_t> zipBytes;
  Json reply = Json::parse(tb::api::call("outputs.export", args.dump(), {}, zipBytes));
  ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
  auto zip = tb::archive::ZipReader::open(zipBytes);
  ASSERT_TRUE(zip) << zip.error();

  std::string bank = entryText(*zip, "은행_대량이체.xlsx");
  auto book = tb::xlsx::readWorkbook(std::span(reinterpret_cast<const uint8_t*>(bank.data()), bank.size()));
  ASSERT_TRUE(book) << book.error();
  ASSERT_GE(book->sheets.size(), 2u);
  const auto& sheet = book->sheets[0];
  EXPECT_EQ(sheet.name, "대량이체");
  // Header, then one line per positive transfer in result order (largest donations first): the negative 마루 and the zero 하랑 are out.
  struct Line {
    const char* who;
    const char* number;
    int64_t amount;
  };
  const Line expected[] = {
      {"큰별", "110111000009", 821950}, {"가람", "110111000001", 600000}, {"나래", "110111000002", 333300},
      {"다온", "110111000003", 322353}, {"라온", "110111000004", 155000}, {"바람", "110111000006", 48350},
      {"별", "110000111111", 55000},    {"달엔터 (소속 2명)", "123456789012", 125000},
  };
  ASSERT_EQ(sheet.rows.size(), std::size(expected) + 1);
  int64_t total = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& cells = sheet.rows[i + 1];
    SCOPED_TRACE(expected[i].who);
    EXPECT_EQ(cells[7].text, expected[i].who);
    EXPECT_EQ(cells[2].text, expected[i].number);
    EXPECT_EQ(static_cast<int64_t>(cells[4].number), expected[i].amount);
    total += static_cast<int64_t>(cells[4].number);
  }
  EXPECT_EQ(total, 2460953);

  auto checks = tb::xlsx::sheetTexts(book->sheets[1], book->date1904);
  bool negativeReported = false;
  for (const auto& r : checks)
    if (r.size() >= 2 && r[0] == "마루" && r[1] == "회수 필요: 30,000원을 돌려받아야 해요 (이체 목록에서 뺐어요)")
      negativeReported = true;
  EXPECT_TRUE(negativeReported);

  // A statement workbook keeps each donation's time and donor, and each donor's share of the BJ.
  std::string bigStar = entryText(*zip, "BJ별_정산/큰별.xlsx");
  auto statement = tb::xlsx::readWorkbook(std::span(reinterpret_cast<const uint8_t*>(bigStar.data()), bigStar.size()));
  ASSERT_TRUE(statement) << statement.error();
  int seen = 0;
  for (const auto& sh : statement->sheets) {
    seen += sh.name == "후원 상세" || sh.name == "후원자별 정산";
    auto texts = tb::xlsx::sheetTexts(sh, statement->date1904);
    if (sh.name == "후원 상세") {
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[1][0], "2025-03-01 20:13:00");
      EXPECT_EQ(texts[1][1], "fan13");
      EXPECT_EQ(texts[1][2], "팬13");
    }
    if (sh.name == "후원자별 정산") {
      ASSERT_GE(sh.rows.size(), 2u);
      EXPECT_EQ(sh.rows[1][1].text, "fan13");
      EXPECT_NEAR(sh.rows[1][6].number, 0.529, 1e-9);  // 9,000 of 17,000 hearts
    }
  }
  EXPECT_EQ(seen, 2);

  // The transfer list keeps every receiver, the negative one included, banks by their table names.
  std::string csv = entryText(*zip, "이체_목록.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(csv.find("\r\n마루,개인,,신한은행,110-111-000005,마루,-30000,-30000,0,0,0,,\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n달엔터,엔터,솔 · 이슬,국민은행,123-456-789012,달엔터,125000,100000,25000,0,0,123-45-67890,"),
            std::string::npos)
      << csv;
}

}  // namespace
