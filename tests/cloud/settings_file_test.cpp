// The settings file: its exact JSON, opening it back, every way a file can
// fail to open, and passwords typed in another normalisation form.
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/cloud/encoding.h"
#include "core/cloud/password.h"
#include "core/cloud/settings_file.h"

using tb::Json;
namespace cloud = tb::cloud;

namespace {

// Few iterations keep the tests quick; the descriptor still passes readKdf.
constexpr int64_t kIter = 1000;
// Fixed 16-byte salt and 12-byte IV, so a test can compare them with what ends up in the file. The
// 15-byte salt case further down shows that a shorter salt is refused.
const cloud::SettingsRandom kRandom{std::string(16, '\x05'), std::string(12, '\x63')};
// Three workspaces in the list and no stored states. Opening must return these exact bytes, so
// spacing and key order matter here.
const std::string kBundle =
    R"({"v":2,"active":"a","list":[{"id":"a","name":"기본"},{"id":"b","name":"B팀"},{"id":"c","name":"C팀"}],"states":{}})";
// Eleven characters with the spaces, enough to pass the ten-character minimum checked when
// sealing.
const std::string kPassword = "보관 비밀번호 123";
// "한글비밀번호입니다" + "10" as typed on a system that sends decomposed jamo.
const std::string kHangulNfc = "한글비밀번호입니다10";

// Returns a value, so it can only use EXPECT: gtest's ASSERT macros need a void function. A failed
// seal is reported here and yields an empty string, which the caller's Json::parse then rejects by
// throwing.
std::string sealed(const std::string& bundle = kBundle, const std::string& password = kPassword) {
  auto file = cloud::sealSettingsFile(bundle, password, "2026-12-15T09:30:00.000Z", kRandom, kIter);
  EXPECT_TRUE(file.ok()) << file.error();
  return file.ok() ? *file : std::string();
}

// Takes only ASCII and precomposed Hangul in well-formed UTF-8. Any byte from 0x80 up is read as
// the lead of a three-byte syllable, so other scripts or a cut sequence would break the
// arithmetic.
std::string nfd(const std::string& nfcHangul) {
  // Decomposes precomposed syllables (U+AC00..U+D7A3) into conjoining jamo.
  std::string out;
  for (size_t i = 0; i < nfcHangul.size();) {
    const auto c0 = static_cast<unsigned char>(nfcHangul[i]);
    if (c0 < 0x80) {
      out += nfcHangul[i++];
      continue;
    }
    // Joins 4, 6 and 6 payload bits: 한 is ED 95 9C, giving 0xD000 + 0x540 + 0x1C = U+D55C.
    const char32_t cp = ((c0 & 0x0F) << 12) | ((nfcHangul[i + 1] & 0x3F) << 6) | (nfcHangul[i + 2] & 0x3F);
    i += 3;
    // Conjoining jamo lie in the U+11xx block, so each one also takes three bytes in UTF-8.
    auto put = [&](char32_t c) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    };
    // Syllables are numbered by lead, then vowel, then final, with 28 finals per vowel and 21 * 28
    // = 588 syllables per lead. For 한, s is 10588: lead 18, vowel 0, final 4, so U+1112, U+1161,
    // U+11AB.
    const char32_t s = cp - 0xAC00;
    put(0x1100 + s / 588);
    put(0x1161 + (s % 588) / 28);
    // Final index 0 means an open syllable, which gets two jamo. 비 has s = 4676, so lead 7, vowel
    // 20 and no final; U+11A7 itself must not be written.
    if (s % 28) put(0x11A7 + s % 28);
  }
  return out;
}

// The order check works because tb::Json keeps keys in the order they were written; a sorting JSON
// type would list "app" and then "ciphertext".
TEST(SettingsFile, WritesTheFieldsInOrderAndOpensBack) {
  const std::string text = sealed();
  const Json file = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "type", "v", "madeAt", "workspaces", "kdf", "ciphertext"}));
  EXPECT_EQ(file["app"], "tallybird");
  EXPECT_EQ(file["type"], "settings");
  EXPECT_EQ(file["v"], 1);
  EXPECT_EQ(file["madeAt"], "2026-12-15T09:30:00.000Z");
  // Derived from the bundle's list while sealing; the caller passes no count.
  EXPECT_EQ(file["workspaces"], 3);
  EXPECT_EQ(file["kdf"], (Json{{"alg", "PBKDF2-SHA256"}, {"iter", kIter}, {"salt", cloud::base64(kRandom.salt)}}));
  // The IV has no field of its own: it is the first 12 bytes of the decoded ciphertext, and
  // opening has to take it from there.
  EXPECT_EQ(cloud::fromBase64(file["ciphertext"].get<std::string>())->substr(0, 12), kRandom.iv);
  EXPECT_EQ(cloud::openSettingsFile(text, kPassword).value(), kBundle);
  EXPECT_EQ(cloud::settingsFileName("2026-12-15"), "정산설정_2026-12-15.json");
}

// A version 1 bundle has no list and counts as one workspace. A missing version is printed as
// "undefined", and text that cannot be read at all gets a message without a version.
TEST(SettingsFile, CountsTheBundlesWorkspaces) {
  struct Case {
    std::string bundle;
    std::string expected;  // the count, or the error
  } cases[] = {
      {kBundle, "3"},
      {R"({"v":1,"payout":"{}"})", "1"},
      {R"({"v":5,"list":[]})", "이 버전이 읽지 못하는 보관함 내용이에요 (v5). 앱을 새 버전으로 바꿔 주세요"},
      {R"({"list":[]})", "이 버전이 읽지 못하는 보관함 내용이에요 (vundefined). 앱을 새 버전으로 바꿔 주세요"},
      {"not json", "보관함 내용을 읽지 못했어요"},
      // Numbers past any double are no parse error to the JSON reader, but no bundle either.
      {"4e1188", "보관함 내용을 읽지 못했어요"},
      {R"({"v":2,"list":[1e999]})", "보관함 내용을 읽지 못했어요"},
  };
  for (const auto& c : cases) {
    auto count = cloud::bundleWorkspaceCount(c.bundle);
    EXPECT_EQ(count ? std::to_string(*count) : count.error(), c.expected) << c.bundle;
  }
}

// Rewrites one field of a good file.
std::string withField(const std::string& text, const std::string& pointer, const Json& value) {
  // The pointer replaces the value in place and leaves the other fields as they were. A nullptr
  // value leaves the key present but null, which is how the "no kdf" case is made.
  Json file = Json::parse(text);
  file[Json::json_pointer(pointer)] = value;
  return file.dump();
}

// Two families of refusal: text not recognised as a settings file gets notSettings, while a
// recognised file with broken contents gets the "could not read" text plus its cause. A wrong
// password and an altered ciphertext share one message, as a failed decryption cannot tell them
// apart.
TEST(SettingsFile, RefusesFilesThatCannotOpenWithAClearText) {
  const std::string good = sealed();
  const std::string box = Json::parse(good)["ciphertext"];
  std::string tampered = *cloud::fromBase64(box);
  // Byte 20 lies past the 12-byte IV, so this flips one bit of the encrypted data. The base64
  // stays valid and the length is unchanged, so only decryption can notice. The cut case keeps 32
  // base64 characters, 24 bytes, and fails on length instead.
  tampered[20] ^= 0x01;
  const std::string notSettings = "Tallybird 설정 파일이 아니에요";
  struct Case {
    std::string name, text, password, error;
  } cases[] = {
      {"wrong password", good, "다른 비밀번호 4567", "비밀번호가 맞지 않아요"},
      {"tampered ciphertext", withField(good, "/ciphertext", cloud::base64(tampered)), kPassword,
       "비밀번호가 맞지 않아요"},
      {"ciphertext cut below IV and tag", withField(good, "/ciphertext", box.substr(0, 32)), kPassword,
       "파일을 읽지 못했어요. 원래 오류: 암호문이 망가졌어요"},
      {"ciphertext not base64", withField(good, "/ciphertext", "%%%"), kPassword,
       "파일을 읽지 못했어요. 원래 오류: 암호문이 망가졌어요"},
      {"file cut short", good.substr(0, good.size() / 2), kPassword, "파일을 읽지 못했어요. 원래 오류: 파일이 중간에 끊겼어요"},
      {"999 iterations", withField(good, "/kdf/iter", 999), kPassword,
       "파일을 읽지 못했어요. 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)"},
      {"15-byte salt", withField(good, "/kdf/salt", cloud::base64(std::string(15, 'x'))), kPassword,
       "파일을 읽지 못했어요. 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 1000회)"},
      {"not JSON", "hello", kPassword, notSettings},
      // Numbers past any double are no parse error to the JSON reader, but no file of ours either.
      {"a number past any double", R"({"app":"tallybird","type":"settings","workspaces":1e999})", kPassword, notSettings},
      {"nothing but such a number", "4e1188", kPassword, notSettings},
      {"another program's JSON", R"({"app":"other","type":"settings"})", kPassword, notSettings},
      {"a JSON array", "[1,2]", kPassword, notSettings},
      {"wrong type", withField(good, "/type", "vault"), kPassword, notSettings},
      {"ciphertext not text", withField(good, "/ciphertext", 12), kPassword, notSettings},
      {"no kdf", withField(good, "/kdf", nullptr), kPassword, notSettings},
      {"workspaces not a number", withField(good, "/workspaces", "3"), kPassword, notSettings},
  };
  for (const auto& c : cases) {
    auto opened = cloud::openSettingsFile(c.text, c.password);
    // Has to stop the test on a surprise success, since the next line reads the error of a failed
    // result.
    ASSERT_FALSE(opened.ok()) << c.name;
    EXPECT_EQ(opened.error(), c.error) << c.name;
  }
}

TEST(SettingsFile, OpensAFileWhoseBundleIsNotOneAsADamagedFile) {
  // A bundle check runs on the sealing side too, so the file is made by hand.
  const auto kdf = cloud::freshKdf(kRandom.salt, kIter);
  // Sealing "[]" directly bypasses the bundle check in sealSettingsFile. The password is right and
  // decryption succeeds, so the refusal comes from checking the opened content.
  const std::string text = cloud::settingsFileText(cloud::sealWithPassword("[]", kPassword, kdf, kRandom.iv), "", 1);
  EXPECT_EQ(cloud::openSettingsFile(text, kPassword).error(),
            "파일을 읽지 못했어요. 원래 오류: 이 버전이 읽지 못하는 보관함 내용이에요 (vundefined). 앱을 새 버전으로 바꿔 주세요");
}

// Covers both directions between systems, then a file whose key came from the decomposed bytes.
TEST(SettingsFile, AHangulPasswordOpensHoweverItWasComposed) {
  const std::string decomposed = nfd(kHangulNfc);
  // Guards the helper: if nfd returned its input unchanged, the rest of the test would pass
  // without proving anything.
  ASSERT_NE(decomposed, kHangulNfc);
  // The composed form comes first and the bytes as typed second; when the two are equal only one
  // form is returned.
  EXPECT_EQ(cloud::passwordForms(decomposed), (std::vector<std::string>{kHangulNfc, decomposed}));
  EXPECT_EQ(cloud::passwordForms(kHangulNfc), (std::vector<std::string>{kHangulNfc}));
  // Sealed on one system, opened on the other, either way round.
  EXPECT_TRUE(cloud::openSettingsFile(sealed(kBundle, decomposed), kHangulNfc).ok());
  EXPECT_TRUE(cloud::openSettingsFile(sealed(kBundle, kHangulNfc), decomposed).ok());
  // A file made before normalisation, from the decomposed bytes themselves,
  // still opens when the password is typed the same way.
  const auto kdf = cloud::freshKdf(kRandom.salt, kIter);
  // Built from passwordKey and seal rather than sealSettingsFile, so the key comes from the
  // decomposed bytes. Trying the composed form alone would not open it.
  const cloud::PasswordSealed legacy{kdf, cloud::seal(cloud::passwordKey(decomposed, kdf), kRandom.iv, kBundle)};
  EXPECT_EQ(cloud::openSettingsFile(cloud::settingsFileText(legacy, "", 3), decomposed).value(), kBundle);
}

// Length is counted after composing. The nine-syllable case decomposes to 23 jamo, 69 bytes, and
// is still refused as nine characters, while kHangulNfc has nine syllables and two digits, so 11.
TEST(SettingsFile, APasswordNeedsTenCharactersNotTenBytes) {
  struct Case {
    std::string password;
    bool accepted;
  } cases[] = {
      {"123456789", false},
      {"1234567890", true},
      {"한글비밀번호입니", false},  // 24 bytes, 8 characters
      {nfd("한글비밀번호입니다"), false},  // 9 characters however many jamo
      {kHangulNfc, true},
  };
  for (const auto& c : cases) {
    auto file = cloud::sealSettingsFile(kBundle, c.password, "", kRandom, kIter);
    EXPECT_EQ(file.ok(), c.accepted) << c.password;
    if (!c.accepted) { EXPECT_EQ(file.error(), "10자 이상으로 정해 주세요"); }
  }
}

}  // namespace

namespace {

// No password is involved: the count is read from the clear "workspaces" field. Errors are
// prefixed with the file name given by the caller, and a file cut off midway is told apart from
// one that is not ours.
TEST(SettingsFile, AChosenFileSaysHowManyWorkspacesBeforeItsPassword) {
  struct Case {
    const char* text;
    std::string expected;  // the count, or the error
  } cases[] = {
      {R"({"app":"tallybird","type":"settings","workspaces":3})", "3"},
      {R"({"app":"tallybird","workspaces":"3"})", "a.json: Tallybird 설정 파일이 아니에요"},
      {R"({"app":"other","workspaces":3})", "a.json: Tallybird 설정 파일이 아니에요"},
      {R"([1,2])", "a.json: Tallybird 설정 파일이 아니에요"},
      {"not json", "a.json: Tallybird 설정 파일이 아니에요"},
      {R"({"app":"tallybird","type":"settings","v":1,"workspa)", "a.json: 파일을 읽지 못했어요. 원래 오류: 파일이 중간에 끊겼어요"},
  };
  for (const auto& c : cases) {
    auto count = cloud::announcedWorkspaces("a.json", c.text);
    EXPECT_EQ(count ? std::to_string(*count) : count.error(), c.expected) << c.text;
  }
}

}  // namespace
