// The vault's content: every workspace of a bundle comes out, the active
// one's state apart, and every bundle the reader must refuse, in the words
// the operator sees.
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/cloud/vault_bundle.h"

namespace cloud = tb::cloud;

namespace {

// The active id selects the state. When it is in the list but has no entry in "states", the result
// is an empty payout, not an error.
TEST(VaultBundle, ReadsTheActiveBook) {
  struct Case {
    const char* name;
    const char* bundle;
    const char* payout;
  };
  const Case cases[] = {
      {"version 1 holds one state", R"({"v":1,"payout":"P"})", "P"},
      {"the active one of several", R"({"v":3,"active":"b","list":[{"id":"a","name":"A"},{"id":"b","name":"B"}],"states":{"a":"A1","b":"B1"},"company":{}})", "B1"},
      {"an active book never opened reads as default", R"({"v":4,"active":"b","list":[{"id":"a","name":"A"},{"id":"b","name":"B"}],"states":{"a":"A1"}})", ""},
  };
  for (const auto& c : cases) {
    // The first argument is the record format, separate from the "v" inside the bundle: format 2
    // carries versions 1, 3 and 4 here.
    auto got = cloud::openedVaultBooks(2, c.bundle);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error();
    EXPECT_EQ(got->payout, c.payout) << c.name;
  }
}

// The data loss this guards against: a vault with several books opened and
// saved again must keep every one, not only the active one.
TEST(VaultBundle, SeveralBooksSurviveOpeningAndSavingAgain) {
  // Written exactly as the writer prints it, since the comparison below is on text. The active
  // book is the middle one, so its separately held state must go back between A1 and C1.
  const std::string plain =
      R"({"v":2,"active":"b","list":[{"id":"a","name":"A팀"},{"id":"b","name":"B팀"},{"id":"c","name":"C팀"}],)"
      R"("states":{"a":"A1","b":"B1","c":"C1"}})";
  auto books = cloud::openedVaultBooks(1, plain);
  ASSERT_TRUE(books.ok()) << books.error();
  EXPECT_EQ(cloud::workspaceBundleText(*books), plain);
}

// Text that cannot be read, including numbers too large for a double, gets a message without a
// version. Readable JSON of the wrong shape gets the version message, even for a known version: an
// active id not in the list, an empty list, or a state or payout that is not text.
TEST(VaultBundle, RefusesWhatItCannotRead) {
  const std::string newer = "이 버전이 읽지 못하는 보관함 내용이에요 (v";
  struct Case {
    const char* bundle;
    std::string error;
  };
  const Case cases[] = {
      {"not json", "보관함 내용을 읽지 못했어요"},
      {"[7e7777]", "보관함 내용을 읽지 못했어요"},
      {R"({"v":2e999,"active":"a"})", "보관함 내용을 읽지 못했어요"},
      {R"({"v":5,"active":"a","list":[{"id":"a","name":"A"}],"states":{}})", newer + "5). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"active":"a"})", newer + "undefined). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"v":2,"active":"x","list":[{"id":"a","name":"A"}],"states":{}})", newer + "2). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"v":2,"active":"a","list":[],"states":{}})", newer + "2). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"v":2,"active":"a","list":[{"id":"a","name":"A"}],"states":{"a":{}}})", newer + "2). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"v":1,"payout":7})", newer + "1). 앱을 새 버전으로 바꿔 주세요"},
  };
  for (const auto& c : cases) {
    // Format 1 is an accepted format, so each refusal is due to the bundle.
    auto got = cloud::openedVaultBooks(1, c.bundle);
    ASSERT_FALSE(got.ok()) << c.bundle;
    EXPECT_EQ(got.error(), c.error) << c.bundle;
  }
}

TEST(VaultBundle, RecordFormats) {
  EXPECT_TRUE(cloud::checkVaultFormat(1).ok());
  EXPECT_TRUE(cloud::checkVaultFormat(2).ok());
  auto three = cloud::checkVaultFormat(3);
  ASSERT_FALSE(three.ok());
  EXPECT_EQ(three.error(), "이 버전이 읽지 못하는 보관함 형식이에요 (형식 3). 앱을 새 버전으로 바꿔 주세요");
  // A default Json is null, standing for a record without a format; it is refused rather than
  // taken as format 1.
  EXPECT_FALSE(cloud::checkVaultFormat(tb::Json()).ok());
  // The bundle here is a valid version 1, so only the record format can cause the refusal.
  EXPECT_FALSE(cloud::openedVaultBooks(3, R"({"v":1,"payout":""})").ok());
}

}  // namespace
