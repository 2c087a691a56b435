// The cloud formats against the vectors that hashlib and cryptography
// computed (scripts/cloud_vectors.py), and the refusals around them.
#include <gtest/gtest.h>

#include <fstream>

#include "core/base/json.h"
#include "core/cloud/codes.h"
#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"
#include "core/cloud/sealed_box.h"
#include "core/cloud/share_link.h"

using tb::Json;
namespace cloud = tb::cloud;

namespace {

// Parsed on the first call and kept in a function-local static, so the tests here read one const
// copy and none can change what another sees. The reference stays good until the program ends,
// which lets tests hold on to parts of it.
const Json& vectors() {
  static const Json v = [] {
    std::ifstream in(TB_FIXTURES "/cloud/vectors.json");
    return Json::parse(in);
  }();
  return v;
}

// Takes two hex digits per byte, so "0aff" becomes the bytes 0x0a and 0xff. The bound i + 1 < size
// leaves out a lone last digit, and empty text gives an empty string. The result is raw data that
// may hold zero bytes, which std::string carries but a C string would cut short.
std::string bytes(const Json& hexText) {
  const std::string h = hexText.get<std::string>();
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

TEST(CloudVectors, Encodings) {
  for (const auto& v : vectors()["base64"]) {
    const std::string raw = bytes(v["hex"]);
    // Both directions are compared, since an encoder and a decoder with the same mistake would
    // still agree with each other on a plain round trip.
    EXPECT_EQ(cloud::base64(raw), v["base64"]);
    EXPECT_EQ(cloud::base64url(raw), v["base64url"]);
    EXPECT_EQ(cloud::fromBase64(v["base64"].get<std::string>()), raw);
    EXPECT_EQ(cloud::fromBase64url(v["base64url"].get<std::string>()), raw);
  }
  for (const auto& v : vectors()["base32"]) EXPECT_EQ(cloud::base32(bytes(v["hex"])), v["base32"]) << v.dump();
  for (const auto& v : vectors()["normaliseCode"])
    EXPECT_EQ(cloud::normaliseCode(v["typed"].get<std::string>()), v["normalised"]) << v.dump();
}

TEST(CloudVectors, DigestsKeysAndBoxes) {
  for (const auto& v : vectors()["sha256"]) EXPECT_EQ(cloud::hex(cloud::sha256(v["text"].get<std::string>())), v["hex"]);
  // The last argument is the key length in bytes, so the hex compared here has 64 digits.
  for (const auto& v : vectors()["pbkdf2"])
    EXPECT_EQ(cloud::hex(cloud::pbkdf2Sha256(v["password"].get<std::string>(), bytes(v["saltHex"]), v["iter"], 32)), v["hex"]);
  for (const auto& v : vectors()["seal"]) {
    // The IV is an argument, which makes the box repeatable and lets it be compared as text.
    // Opening gets only the key and the box, so whatever else it needs has to travel inside the
    // box.
    EXPECT_EQ(cloud::seal(bytes(v["keyHex"]), bytes(v["ivHex"]), v["plain"].get<std::string>()), v["box"]);
    EXPECT_EQ(cloud::open(bytes(v["keyHex"]), v["box"].get<std::string>()), v["plain"].get<std::string>());
  }
  for (const auto& v : vectors()["wrapKey"]) {
    // The wrapping key comes first and the key being wrapped last; both are byte strings, so the
    // compiler would not notice a swap.
    EXPECT_EQ(cloud::wrapKey(bytes(v["wrappingKeyHex"]), bytes(v["ivHex"]), bytes(v["keyHex"])), v["wrapped"]);
    EXPECT_EQ(cloud::unwrapKey(bytes(v["wrappingKeyHex"]), v["wrapped"].get<std::string>()), bytes(v["keyHex"]));
  }
  for (const auto& v : vectors()["shareProof"]) EXPECT_EQ(cloud::shareProof(bytes(v["keyHex"])), v["proof"]);
  for (const auto& v : vectors()["cyrb53"]) EXPECT_EQ(cloud::cyrb53Hex(v["text"].get<std::string>()), v["hex"]) << v.dump();
}

TEST(CloudVectors, ShareRowSealsAsPythonDoes) {
  const Json& v = vectors()["shareRow"];
  const auto linkKey = cloud::fromBase64url(v["linkKey"].get<std::string>());
  // Has to be an ASSERT: the decoded key is dereferenced below, and an EXPECT would carry on with
  // an empty optional.
  ASSERT_TRUE(linkKey);
  const auto sealed = cloud::sealShare(v["page"].get<std::string>(), v["typed"].get<std::string>(), *linkKey, bytes(v["ivHex"]));
  EXPECT_EQ(sealed.ciphertext, v["box"]);
  EXPECT_EQ(sealed.proof, v["proof"]);
  EXPECT_EQ(sealed.contentKey, v["contentKey"]);
}

TEST(CloudVectors, RecoveryKeysOpenHoweverTheyAreTyped) {
  const Json& r = vectors()["recovery"];
  EXPECT_EQ(cloud::recoveryKey(bytes(r["bytesHex"])), r["key"]);
  // Each spelling must derive the same wrapping key. Checking that key before using it to unwrap
  // shows whether a failure lies in reading the typed text or in opening the box.
  for (const auto& typed : r["typed"]) {
    const std::string wrapping = cloud::recoveryWrappingKey(typed.get<std::string>());
    EXPECT_EQ(cloud::hex(wrapping), r["wrappingKeyHex"]) << typed;
    EXPECT_EQ(cloud::unwrapKey(wrapping, r["keyByRecovery"].get<std::string>()), bytes(r["vaultKeyHex"])) << typed;
  }
  EXPECT_FALSE(cloud::unwrapKey(cloud::recoveryWrappingKey("0000-0000"), r["keyByRecovery"].get<std::string>()))
      << "a wrong key gives nothing, not an error";
}

TEST(CloudVectors, InvitationCodes) {
  const Json& v = vectors()["invite"];
  const std::string code = cloud::inviteCode(bytes(v["bytesHex"]));
  EXPECT_EQ(code, v["code"]);
  // 26 characters in groups of four make six full groups and one of two, hence six hyphens and 32
  // characters in all.
  EXPECT_EQ(code.size(), 26u + 6u);
  std::string lowerWithSpaces;
  for (char ch : code) lowerWithSpaces += ch == '-' ? ' ' : static_cast<char>(std::tolower(ch));
  std::string withLetterO = lowerWithSpaces;
  // Puts a capital O wherever the lower-case spelling has a zero, so the reader must fold case and
  // take O for 0 within the same text.
  for (char& ch : withLetterO)
    if (ch == '0') ch = 'O';
  for (const std::string& typed : {code, lowerWithSpaces, withLetterO}) {
    const auto read = cloud::readInviteCode(typed);
    ASSERT_TRUE(read) << typed;
    EXPECT_EQ(*read, v["normalised"]);
    // Key and proof are derived from the normalised code, not from the typed text; that is why
    // every spelling leads to the same pair.
    EXPECT_EQ(cloud::hex(cloud::invitationKey(*read)), v["keyHex"]);
    EXPECT_EQ(cloud::invitationProof(*read), v["proof"]);
  }
  // Too short, too long, and U (not in the alphabet) are not codes.
  for (const char* typed : {"ABCD", "ABCD-ABCD-ABCD-ABCD-ABCD-ABCD-AB-C", "UBCD-ABCD-ABCD-ABCD-ABCD-ABCD-AB"})
    EXPECT_FALSE(cloud::readInviteCode(typed)) << typed;
}

TEST(CloudFormats, StrictBase64Decoding) {
  // In order: a padding sign short, data after the padding, leftover bits that are not zero, a
  // lone character that makes no byte, a sign outside the alphabet, and a trailing newline. For
  // the third, g is 32 (100000) and ends in four zero bits, while h is 33 (100001) and does not.
  for (const char* text : {"Zg=", "Zg==Zg==", "Zh==", "Z===", "Zm9v!", "Zm9v\n"}) EXPECT_FALSE(cloud::fromBase64(text)) << text;
  // The URL form refuses padding altogether, and the + of the ordinary alphabet; leftover bits
  // must be zero here too.
  for (const char* text : {"Zg==", "Z", "Zm9v+", "Zh"}) EXPECT_FALSE(cloud::fromBase64url(text)) << text;
}

TEST(CloudFormats, BoxesThatDoNotOpen) {
  const Json& v = vectors()["seal"][1];
  const std::string key = bytes(v["keyHex"]);
  std::string box = v["box"];
  std::string flipped = box;
  // Picks a letter that surely differs from the one there and is still in the alphabet, so the
  // text decodes and the refusal has to come from opening the box.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  std::string otherKey = key;
  otherKey[0] ^= 1;
  EXPECT_FALSE(cloud::open(otherKey, box));
  EXPECT_FALSE(cloud::open(key, flipped));
  // 36 is a multiple of four, so the cut leaves well-formed base64 of 27 bytes: a box that is too
  // short, not a text that fails to decode.
  EXPECT_FALSE(cloud::open(key, box.substr(0, 36)));
  EXPECT_FALSE(cloud::open(key, "not base64"));
  // A box holding anything but 32 bytes is no wrapped key.
  EXPECT_FALSE(cloud::unwrapKey(key, box));
}

TEST(CloudFormats, KeyDerivationDescriptors) {
  // 22 characters plus padding hold 16 bytes, and 20 characters hold 15. Both are valid base64, so
  // only the salt's length can tell the cases apart.
  const std::string salt16 = "AAAAAAAAAAAAAAAAAAAAAA==", salt15 = "AAAAAAAAAAAAAAAAAAAA";
  struct Case {
    Json descriptor;
    cloud::KdfFor use;
    const char* error;  // "" when accepted
  } cases[] = {
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 600000}, {"salt", salt16}}, cloud::KdfFor::Vault, ""},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 999}, {"salt", salt16}}, cloud::KdfFor::Vault, "보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)"},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 10000001}, {"salt", salt16}}, cloud::KdfFor::Vault, "보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 10000001회)"},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 600000}, {"salt", salt15}}, cloud::KdfFor::Vault, "보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 600000회)"},
      {{{"alg", "scrypt"}, {"iter", 600000}, {"salt", salt16}}, cloud::KdfFor::Vault, "보관함 형식이 맞지 않아요 (열쇠 설정 scrypt · 600000회)"},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", "600000"}, {"salt", salt16}}, cloud::KdfFor::Vault, "보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 600000회)"},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 300000}}, cloud::KdfFor::Link, ""},
      {{{"alg", "PBKDF2-SHA256"}, {"iter", 999}}, cloud::KdfFor::Link, "링크 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)"},
  };
  for (const auto& c : cases) {
    const auto r = cloud::readKdf(c.descriptor, c.use);
    // An accepted descriptor is turned into an empty text, so one comparison covers both outcomes
    // and a refusal must match its whole message.
    EXPECT_EQ(r.ok() ? std::string() : r.error(), c.error) << c.descriptor.dump();
  }
  const Json& rec = vectors()["recovery"];
  // 1000 rounds pass here while 999 is refused above, which fixes the lower edge.
  const auto d = cloud::readKdf({{"alg", "PBKDF2-SHA256"}, {"iter", 1000}, {"salt", cloud::base64(bytes(rec["passwordSaltHex"]))}});
  ASSERT_TRUE(d.ok());
  // Relies on the second pbkdf2 vector having the same password, salt and 1000 rounds as this
  // descriptor; reordering that list in the fixture breaks the comparison.
  EXPECT_EQ(cloud::hex(cloud::passwordKey(rec["password"].get<std::string>(), *d)), vectors()["pbkdf2"][1]["hex"]);
  EXPECT_EQ(cloud::kdfJson(*d)["salt"], cloud::base64(bytes(rec["passwordSaltHex"])));
}

}  // namespace
