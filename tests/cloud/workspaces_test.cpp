// The workspace store: the stored meta read defensively, the operations on
// several books, and the bundle in which they all travel.
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/cloud/memory_list.h"
#include "core/cloud/workspaces.h"

namespace cloud = tb::cloud;
using tb::Json;

namespace {

// The active workspace's state lives in payout and the inactive ones' in meta.others. So b has
// "B1" in payout, a has "A1" in others, and c, never opened, has no entry at all. The tests below
// depend on these three different situations.
cloud::Books threeBooks() {
  cloud::Books books;
  books.meta = cloud::readWorkspaceMeta(
      R"({"active":"b","list":[{"id":"a","name":"A팀"},{"id":"b","name":"B팀"},{"id":"c","name":"C팀"}],)"
      R"("others":{"a":"A1"}})");
  books.payout = "B1";
  return books;
}

// Puts the active id and the list, in its order, on one line: threeBooks() gives "b: a=A팀 b=B팀
// c=C팀". States are left out and have to be compared separately.
std::string listText(const cloud::Books& b) {
  std::string out = b.meta.active + ":";
  for (const auto& w : b.meta.list) out += " " + w.id + "=" + w.name;
  return out;
}

// One bad entry discards the whole list in favour of the default workspace, while a wrong active
// id only falls back to the first entry. In the last case a is dropped from others because it is
// active, z because it is not listed, and c because it is neither listed nor a text.
TEST(Workspaces, ReadsTheStoredMetaDefensively) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // active: id=name…
    const char* others;
  } cases[] = {
      {"missing", "", "main: main=기본", "{}"},
      {"not json", "{", "main: main=기본", "{}"},
      {"empty list", R"({"active":"a","list":[]})", "main: main=기본", "{}"},
      {"an entry without a name", R"({"list":[{"id":"a","name":"A"},{"id":"b"}]})", "main: main=기본", "{}"},
      {"active names a missing workspace", R"({"active":"x","list":[{"id":"a","name":"A"},{"id":"b","name":"B"}]})",
       "a: a=A b=B", "{}"},
      {"others: only texts of listed, inactive workspaces",
       R"({"active":"a","list":[{"id":"a","name":"A"},{"id":"b","name":"B"}],"others":{"a":"A1","b":"B1","z":"Z1","c":7}})",
       "a: a=A b=B", R"({"b":"B1"})"},
  };
  for (const auto& c : cases) {
    const cloud::Books books{cloud::readWorkspaceMeta(c.text), ""};
    EXPECT_EQ(listText(books), c.expected) << c.name;
    // Compared as dumped text, so stray keys show up as well as wrong values.
    EXPECT_EQ(books.meta.others.dump(), c.others) << c.name;
  }
}

// A switch moves two texts: the open state goes from payout into others under its old id, and the
// target's comes out of others into payout. Leaving the target's entry behind would store one
// workspace twice.
TEST(Workspaces, SwitchingKeepsEveryStateAndSwapsTheActiveOne) {
  auto books = cloud::switchWorkspace(threeBooks(), "a");
  EXPECT_EQ(books.meta.active, "a");
  EXPECT_EQ(books.payout, "A1");
  EXPECT_EQ(books.meta.others.dump(), R"({"b":"B1"})");
  // A workspace never opened starts from the default state.
  books = cloud::switchWorkspace(std::move(books), "c");
  EXPECT_EQ(books.payout, "");
  // a follows b because it was put away later; the dump shows the order of insertion, not that of
  // the list.
  EXPECT_EQ(books.meta.others.dump(), R"({"b":"B1","a":"A1"})");
  // The active one or an unknown id changes nothing.
  EXPECT_EQ(cloud::workspaceBundleText(cloud::switchWorkspace(books, "c")), cloud::workspaceBundleText(books));
  // The bundle text holds the active id, the list and the states, so one comparison shows that
  // none of them moved.
  EXPECT_EQ(cloud::workspaceBundleText(cloud::switchWorkspace(books, "x")), cloud::workspaceBundleText(books));
}

TEST(Workspaces, AddRenameRemove) {
  // A blank name counts the list after adding.
  auto added = cloud::addWorkspace(cloud::removeWorkspace(threeBooks(), "c"), "  ", "w1");
  // Two workspaces remain after c is removed, so the new one is the third and gets the number 3.
  // It also becomes the active one.
  EXPECT_EQ(listText(added), "w1: a=A팀 b=B팀 w1=작업공간 3");
  EXPECT_EQ(added.payout, "");
  EXPECT_EQ(added.meta.others.dump(), R"({"a":"A1","b":"B1"})");
  EXPECT_EQ(listText(cloud::addWorkspace(threeBooks(), " D팀 ", "w2")), "w2: a=A팀 b=B팀 c=C팀 w2=D팀");

  EXPECT_EQ(listText(cloud::renameWorkspace(threeBooks(), "a", " 새 이름 ")), "b: a=새 이름 b=B팀 c=C팀");
  EXPECT_EQ(listText(cloud::renameWorkspace(threeBooks(), "a", " \u3000")), "b: a=A팀 b=B팀 c=C팀");

  // Removing the active one opens the first other in list order.
  auto removed = cloud::removeWorkspace(threeBooks(), "b");
  EXPECT_EQ(listText(removed), "a: a=A팀 c=C팀");
  EXPECT_EQ(removed.payout, "A1");
  // The state of a has moved into payout and that of b went with its workspace, so nothing is left
  // over.
  EXPECT_EQ(removed.meta.others.dump(), "{}");
  // The last one stays.
  auto last = cloud::removeWorkspace(cloud::removeWorkspace(std::move(removed), "c"), "a");
  EXPECT_EQ(listText(last), "a: a=A팀");
}

TEST(Workspaces, NewIdsAreTimeAndRandomInBase36) {
  // The id is "w", the time in base 36, then the fraction's base-36 digits: 0.5 × 36 = 18, which
  // is i.
  EXPECT_EQ(cloud::newWorkspaceId(1767225600000, 0.5), "wmjuohs00i");
  // 36 is "10" in base 36. The fraction's digits are cut after four, not rounded: 4, f, z, z.
  EXPECT_EQ(cloud::newWorkspaceId(36, 0.123456789), "w104fzz");
  // 0.8125 × 36 = 29.25 gives t, and the remaining 0.25 × 36 = 9 gives 9; the digits end there,
  // with no zeros added.
  EXPECT_EQ(cloud::newWorkspaceId(36, 0.8125), "w10t9");
}

TEST(Workspaces, BundleCarriesAllAndComesBackWhole) {
  const auto text = cloud::workspaceBundleText(threeBooks());
  // The active state is put back under its own id among the states. c has none and is left out,
  // rather than written as an empty text.
  EXPECT_EQ(text,
            R"({"v":2,"active":"b","list":[{"id":"a","name":"A팀"},{"id":"b","name":"B팀"},{"id":"c","name":"C팀"}],)"
            R"("states":{"a":"A1","b":"B1"}})");
  auto back = cloud::parseWorkspaceBundle(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(cloud::workspaceBundleText(*back), text);
  EXPECT_EQ(back->payout, "B1");

  // Version 1 has a single state and no list, so it comes back as the default workspace.
  auto v1 = cloud::parseWorkspaceBundle(R"({"v":1,"payout":"P"})");
  ASSERT_TRUE(v1.ok());
  EXPECT_EQ(listText(*v1), "main: main=기본");
  EXPECT_EQ(v1->payout, "P");
}

TEST(Workspaces, VersionFollowsWhatIsShared) {
  auto books = threeBooks();
  books.meta.memory = cloud::normaliseMemory(Json::parse(R"([{"id":"m1","text":"a"}])"));
  EXPECT_EQ(Json::parse(cloud::workspaceBundleText(books))["v"], 4);
  // Memory is read only from version 4, company from version 3.
  auto v3 = cloud::parseWorkspaceBundle(
      R"({"v":3,"active":"a","list":[{"id":"a","name":"A"}],"states":{},"memory":[{"id":"m1","text":"x"}]})");
  ASSERT_TRUE(v3.ok());
  EXPECT_TRUE(v3->meta.memory.is_null());
  auto v2 = cloud::parseWorkspaceBundle(
      R"({"v":2,"active":"a","list":[{"id":"a","name":"A"}],"states":{},"company":{"fixed":[{"id":"f","name":"월세","monthlyKrw":100}]}})");
  ASSERT_TRUE(v2.ok());
  EXPECT_TRUE(v2->meta.company.is_null());
}

// Duplicates are found by the cleaned text: m1 and m2 become equal, and the first one stays with
// its own date. A missing id or a blank text drops the item, whereas a malformed date only empties
// the date.
TEST(MemoryList, NormalisesTextsIdsDatesAndDuplicates) {
  const Json items = Json::parse(std::string(R"([
    {"id":"m1","text":"  두 칸\t\n띄움\u3000끝 ","on":"2026-01-02"},
    {"id":"m2","text":"두 칸 띄움 끝","on":"2026-01-03"},
    {"id":"","text":"id 없음"},
    {"id":"m3","text":"   "},
    "not an item",
    {"id":"m4","text":"날짜가 이상함","on":"2026-1-2"}
  ])"));
  EXPECT_EQ(cloud::normaliseMemory(items).dump(),
            R"([{"id":"m1","text":"두 칸 띄움 끝","on":"2026-01-02"},{"id":"m4","text":"날짜가 이상함","on":""}])");
  // An empty list becomes null, the same value as no memory at all.
  EXPECT_TRUE(cloud::normaliseMemory(Json::array()).is_null());
  EXPECT_TRUE(cloud::normaliseMemory(Json("x")).is_null());

  // Cuts count UTF-16 units: a pair that would be split is left out whole.
  Json longOne = Json::array({Json{{"id", std::string(50, 'i')}, {"text", std::string(299, 'a') + "😀"}}});
  const Json cut = cloud::normaliseMemory(longOne);
  // The emoji takes two UTF-16 units, which makes 301 units. A cut at 300 would fall inside the
  // pair, so only the 299 letters remain.
  EXPECT_EQ(cut[0]["text"], std::string(299, 'a'));
  EXPECT_EQ(cut[0]["id"], std::string(40, 'i'));

  Json many = Json::array();
  // Every text differs, so the shorter result comes from the limit of 100 and not from duplicates.
  for (int i = 0; i < 120; ++i) many.push_back(Json{{"id", "m" + std::to_string(i)}, {"text", std::to_string(i)}});
  EXPECT_EQ(cloud::normaliseMemory(many).size(), 100u);
}

}  // namespace
