// The host's small rules: navigation, one-time grants, scripted dialogs, the
// page's bridge requests and the web origin given at start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/bridge_requests.h"
#include "host/file_grants.h"
#include "host/navigation_rules.h"
#include "host/scripted_dialogs.h"
#include "host/web_origin.h"

using namespace tb::host;

// Tests the rules by which the host decides what the page may do: where it may navigate, which
// file a token stands for, which bridge messages are accepted and which web origin may replace the
// built-in one. FileGrants trades a path for a token that is used up when taken, and a bridge
// message is read into a typed variant or refused with an error. Scripted dialogs answer from a
// prepared list, in order. The parts are tested apart from each other; only the origin test
// touches shared state, the process environment.
TEST(Navigation, StaysOnTheInterfaceAndHandsOutOnlyKnownSchemes) {
  using V = NavigationVerdict;
  struct Case {
    const char* url;
    // Tells a clicked link from other navigation: the same https address opens outside on a click
    // and is refused without one.
    bool linkClick;
    V want;
  } cases[] = {
      {"tallybird://app/index.html", false, V::Allow},
      {"tallybird://app/tools/bj", true, V::Allow},
      {"tallybird://app", false, V::Allow},
      {"tallybird://application/x", false, V::Refuse},  // another host under the same scheme
      {"tallybird://app.evil/x", false, V::Refuse},
      {"about:blank", false, V::Allow},
      {"blob:tallybird://app/1234", false, V::Allow},
      {"blob:https://elsewhere/1234", false, V::Refuse},
      {"file:///home/me/donations.csv", false, V::Refuse},  // a stray drop
      {"file:///home/me/donations.csv", true, V::Refuse},
      {"https://example.com/", true, V::OpenOutside},
      {"HTTPS://example.com/", true, V::OpenOutside},
      {"https://example.com/", false, V::Refuse},  // scripts and forms never leave
      {"mailto:help@example.com", true, V::OpenOutside},
      {"tel:+82-2-000-0000", true, V::OpenOutside},
      {"javascript:alert(1)", true, V::Refuse},
      {"data:text/html,<p>", true, V::Refuse},
      {"ftp://example.com/", true, V::Refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(judgeNavigation(c.url, c.linkClick), c.want) << c.url;
}

// Both separators count whatever the platform, and text without one comes back whole.
TEST(Navigation, FileNamesSplitAtEitherSlash) {
  EXPECT_EQ(fileNameOf("/home/me/1회차.csv"), "1회차.csv");
  EXPECT_EQ(fileNameOf("C:\\exports\\report.XLSX"), "report.XLSX");
  EXPECT_EQ(fileNameOf("plain.txt"), "plain.txt");
}

TEST(FileGrants, TokensWorkOnceAndOnlyForTheirKind) {
  FileGrants grants;
  auto read = grants.grantRead("/tmp/a.csv");
  auto write = grants.grantWrite("/tmp/out.zip");
  EXPECT_NE(read, write);
  EXPECT_EQ(read.size(), 32u);
  EXPECT_FALSE(grants.takeWrite(read).has_value());  // a read token never allows writing
  EXPECT_FALSE(grants.takeRead(write).has_value());
  // The wrong-kind attempt above must not use up the token, or this first proper take would fail.
  EXPECT_EQ(grants.takeRead(read).value_or(""), "/tmp/a.csv");
  EXPECT_FALSE(grants.takeRead(read).has_value());
  EXPECT_EQ(grants.takeWrite(write).value_or(""), "/tmp/out.zip");
  EXPECT_FALSE(grants.takeWrite(write).has_value());
  EXPECT_FALSE(grants.takeRead("").has_value());
}

TEST(ScriptedDialogs, AnswersInOrder) {
  // A step is an array of an action and, unless it cancels, its answer: a path or a list for open,
  // a single path for save.
  auto script = ScriptedDialogs::parse(R"([["open", ["/a.csv", "/b.xlsx"]], ["open", "/one.csv"], ["cancel"],
                                          ["save", "/out.zip"], ["open", ["/c.csv"]]])");
  ASSERT_TRUE(script.ok()) << script.error();
  auto dialogs = std::move(script).value();
  EXPECT_EQ(dialogs.next("open").paths, (std::vector<std::string>{"/a.csv", "/b.xlsx"}));
  EXPECT_EQ(dialogs.next("open").paths, (std::vector<std::string>{"/one.csv"}));  // one path: a list of one
  EXPECT_TRUE(dialogs.next("open").cancelled);
  EXPECT_EQ(dialogs.next("save").paths, (std::vector<std::string>{"/out.zip"}));
  EXPECT_TRUE(dialogs.next("save").cancelled);  // the step was meant for an open dialog
  // A request of the wrong kind still consumes its step: the save above used up /c.csv, so nothing
  // is left here.
  EXPECT_TRUE(dialogs.next("open").cancelled);  // exhausted
}

TEST(ScriptedDialogs, RefusesWhatItCannotRead) {
  // The texts fail at different depths: no JSON, no outer array, a step that is no array, an
  // unknown action, a list where save needs one path, and an action that is no string.
  for (const char* bad : {"", "{}", "[\"open\"]", "[[\"delete\", \"/x\"]]", "[[\"save\", [\"/x\"]]]", "[[1]]"})
    EXPECT_FALSE(ScriptedDialogs::parse(bad).ok()) << bad;
}

TEST(BridgeRequests, ReadsTheFourOperations) {
  EXPECT_TRUE(std::holds_alternative<OpenFilesRequest>(*readBridgeRequest({{"op", "openFiles"}})));
  EXPECT_TRUE(std::holds_alternative<PrintRequest>(*readBridgeRequest({{"op", "print"}})));

  // The extensions mix a leading dot, an empty string and a number, to show that reading them
  // strips or drops entries instead of refusing the request.
  auto save = readBridgeRequest({{"op", "saveFile"}, {"name", "정산_시즌.zip"}, {"title", "정산 ZIP 저장"},
                                 {"filterName", "ZIP"}, {"extensions", {".zip", "", 3}}});
  ASSERT_TRUE(save.ok());
  const auto& dialog = std::get<SaveFileRequest>(*save).dialog;
  EXPECT_EQ(dialog.title, "정산 ZIP 저장");
  EXPECT_EQ(dialog.suggestedName, "정산_시즌.zip");
  EXPECT_EQ(dialog.extensions, (std::vector<std::string>{"zip"}));
  auto untitled = readBridgeRequest({{"op", "saveFile"}, {"name", "a.xlsx"}, {"filterName", "엑셀"}, {"extensions", {"xlsx"}}});
  // Without a title, one is built from the filter name followed by 저장.
  EXPECT_EQ(std::get<SaveFileRequest>(*untitled).dialog.title, "엑셀 저장");

  auto link = readBridgeRequest({{"op", "openExternal"}, {"url", "https://example.com"}});
  EXPECT_EQ(std::get<OpenExternalRequest>(*link).url, "https://example.com");

  for (const auto& bad : {tb::Json{{"op", "readFile"}, {"path", "/etc/passwd"}}, tb::Json{{"op", "openExternal"}},
                          tb::Json("openFiles"), tb::Json()})
    EXPECT_FALSE(readBridgeRequest(bad).ok()) << bad.dump();
}

TEST(BridgeRequests, VaultKeyRequestsNameAMemberAndCarryExactlyOneKey) {
  using Action = VaultKeyRequest::Action;
  // A key has to decode to 32 bytes, which in base64 takes 43 characters and one padding sign: 44
  // x 3 / 4 - 1 = 32.
  const std::string validKey = std::string(43, 'A') + "=";  // 32 zero bytes
  const std::string member = "0f8fad5b-d9cb-469f-a165-70867728950e";
  auto put = readBridgeRequest({{"op", "vaultKey"}, {"action", "put"}, {"member", member}, {"key", validKey}});
  ASSERT_TRUE(put.ok()) << put.error();
  EXPECT_EQ(std::get<VaultKeyRequest>(*put).action, Action::Put);
  EXPECT_EQ(std::get<VaultKeyRequest>(*put).key, validKey);
  // clear needs neither a member nor a key.
  auto clear = readBridgeRequest({{"op", "vaultKey"}, {"action", "clear"}});
  ASSERT_TRUE(clear.ok());
  EXPECT_EQ(std::get<VaultKeyRequest>(*clear).action, Action::Clear);

  // A message here breaks only the rule its name tells, so the refusal can be traced to it. The
  // last key has the right length of 44 and fails on its characters, while the 16-byte one is
  // proper base64 of the wrong length.
  struct Case {
    const char* name;
    tb::Json message;
  } refused[] = {
      {"unknown action", {{"op", "vaultKey"}, {"action", "list"}}},
      {"get without a member", {{"op", "vaultKey"}, {"action", "get"}}},
      {"member with a path", {{"op", "vaultKey"}, {"action", "remove"}, {"member", "../u1"}}},
      {"member too long", {{"op", "vaultKey"}, {"action", "get"}, {"member", std::string(65, 'a')}}},
      {"put without a key", {{"op", "vaultKey"}, {"action", "put"}, {"member", member}}},
      {"a 16-byte key", {{"op", "vaultKey"}, {"action", "put"}, {"member", member}, {"key", "AAAAAAAAAAAAAAAAAAAAAA=="}}},
      {"not base64", {{"op", "vaultKey"}, {"action", "put"}, {"member", member}, {"key", std::string(44, '*')}}},
  };
  for (const auto& c : refused) EXPECT_FALSE(readBridgeRequest(c.message).ok()) << c.name;
}

TEST(WebOrigin, OnlyALoopbackOriginWithAPortMayStandInForTheBuildsOne) {
  // The variable may be inherited from the shell, so it is cleared first. Unset is a success
  // holding an empty optional, which a caller can tell from an error.
  unsetenv("TB_WEB_ORIGIN");
  ASSERT_TRUE(webOriginFromEnvironment().ok());
  EXPECT_FALSE(webOriginFromEnvironment()->has_value());
  for (const char* taken : {"http://127.0.0.1:43117", "http://localhost:8787", "http://[::1]:9"}) {
    // The 1 makes setenv overwrite the value left by the previous turn of the loop.
    setenv("TB_WEB_ORIGIN", taken, 1);
    auto origin = webOriginFromEnvironment();
    ASSERT_TRUE(origin.ok()) << taken;
    EXPECT_EQ(origin->value_or(""), taken);
  }
  // Another machine, another scheme, a path or a quote that would leave the page script's string.
  for (const char* refused : {"https://tallybird.example", "http://10.0.0.2:8787", "http://127.0.0.1", "http://127.0.0.1:8787/",
                              "http://127.0.0.1:8787/x", "http://127.0.0.1.evil.example:80", "http://127.0.0.1:80'});alert(1)//"}) {
    setenv("TB_WEB_ORIGIN", refused, 1);
    EXPECT_FALSE(webOriginFromEnvironment().ok()) << refused;
  }
  // The environment belongs to the whole process; a leftover value would reach tests run later.
  unsetenv("TB_WEB_ORIGIN");
}

TEST(BridgeRequests, OpenDialogAndCaseInsensitiveFilter) {
  auto open = donationOpenDialog();
  EXPECT_EQ(open.title, "후원 파일 선택 (CSV · 위플랩 엑셀, 여러 회차 가능)");
  EXPECT_EQ(open.filterName, "CSV · 엑셀");
  EXPECT_EQ(open.extensions, (std::vector<std::string>{"csv", "txt", "xlsx"}));
  // Each letter becomes a pair of both cases, so report.XLSX also matches where globs are
  // case-sensitive; a digit has no case and stays bare.
  EXPECT_EQ(caseInsensitiveGlob("xlsx"), "*.[xX][lL][sS][xX]");
  EXPECT_EQ(caseInsensitiveGlob("7z"), "*.7[zZ]");
}
