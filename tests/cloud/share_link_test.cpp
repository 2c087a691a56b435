// Share rows: sealed under the agency code with the link key as salt, opened
// however the code is typed with spaces, refused for a wrong code, a cut link
// key, a foreign descriptor, and re-sealed only with a 32-byte content key.
#include <gtest/gtest.h>

#include "core/cloud/codes.h"
#include "core/cloud/encoding.h"
#include "core/cloud/sealed_box.h"
#include "core/cloud/share_link.h"

using tb::Json;
namespace cloud = tb::cloud;

namespace {

const std::string kPage = "<!DOCTYPE html>\n<html lang=\"ko\"><body>달엔터 정산서</body></html>\n";
// 32 bytes, which take 43 base64url characters without padding; the cut-key cases below shorten
// such texts.
const std::string kLinkKey(32, '\x5a');
const std::string kIv(12, '\x07');

// Spaces are ignored wherever they stand, but letter case and hyphens count as part of the code.
TEST(ShareLink, OpensWithTheCodeTypedAnyWayWithSpacesAndNotWithAnother) {
  const auto sealed = cloud::sealShare(kPage, "AB12CD34EF", kLinkKey, kIv);
  // The salt is the link key, which is kept out of the descriptor, so opening needs the link as
  // well as the code.
  EXPECT_EQ(sealed.kdf, Json({{"alg", "PBKDF2-SHA256"}, {"iter", 300000}})) << "no salt in the row";
  EXPECT_EQ(sealed.linkKey, cloud::base64url(kLinkKey));
  // The proof follows from the content key alone, so a viewer who opens the page can compute the
  // same one.
  EXPECT_EQ(sealed.proof, cloud::shareProof(*cloud::fromBase64url(sealed.contentKey)));
  EXPECT_EQ(sealed.proof.size(), 64u);
  struct Case {
    const char* typed;
    bool opens;
  };
  const Case cases[] = {{"AB12CD34EF", true},     {"  AB12 CD34 EF ", true}, {"AB12\u3000CD34\u00a0EF\n", true},
                        {"ab12cd34ef", false},    {"AB12CD34E", false},      {"AB12-CD34-EF", false}};
  for (const auto& c : cases) {
    auto opened = cloud::openShare(sealed.kdf, sealed.ciphertext, c.typed, sealed.linkKey);
    EXPECT_EQ(opened.ok(), c.opens) << c.typed;
    if (opened.ok()) {
      EXPECT_EQ(opened->page, kPage);
      EXPECT_EQ(opened->proof, sealed.proof) << "the viewer proves the same key";
    } else {
      EXPECT_EQ(opened.error(), "엔터코드가 맞지 않아요") << c.typed;
    }
  }
}

TEST(ShareLink, RefusesAForeignDescriptorACutLinkKeyAndAWrongContentKey) {
  const auto sealed = cloud::sealShare(kPage, "엔터코드 2026", kLinkKey, kIv);
  // Returns "opened" on success, so the last call with unchanged arguments shows that the refusals
  // came from the altered one.
  const auto refused = [&](const Json& kdf, const std::string& linkKey) {
    auto r = cloud::openShare(kdf, sealed.ciphertext, "엔터코드 2026", linkKey);
    return r.ok() ? std::string("opened") : r.error();
  };
  EXPECT_EQ(refused({{"alg", "PBKDF2-SHA256"}, {"iter", 999}}, sealed.linkKey),
            "링크 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)");
  EXPECT_EQ(refused({{"alg", "PBKDF2-SHA1"}, {"iter", 300000}}, sealed.linkKey),
            "링크 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA1 · 300000회)");
  // 40 base64url characters carry 30 bytes, two short of a full link key.
  EXPECT_EQ(refused(sealed.kdf, sealed.linkKey.substr(0, 40)), cloud::badLinkKeyText()) << "a link cut short";
  EXPECT_EQ(refused(sealed.kdf, sealed.linkKey), "opened");

  // Newer content goes in with the stored key, and opens with the same code.
  auto resealed = cloud::resealShare("새 정산서", sealed.contentKey, std::string(12, '\x08'));
  ASSERT_TRUE(resealed.ok());
  // Resealing keeps the content key, so the old descriptor and link key still open the new text.
  // The ciphertext is the only part of the row replaced.
  EXPECT_EQ(cloud::openShare(sealed.kdf, *resealed, " 엔터코드2026", sealed.linkKey)->page, "새 정산서");
  for (const auto& bad : {std::string(), sealed.contentKey.substr(0, 42), cloud::base64url(std::string(31, 'k'))})
    EXPECT_EQ(cloud::resealShare("x", bad, kIv).error(), "링크 열쇠가 맞지 않아요. 이 링크는 끊고 새로 만들어 주세요");
}

TEST(ShareLink, CodesLongEnoughAndGenerated) {
  // Together with the next line this pins the limit: five characters are refused and six accepted.
  EXPECT_FALSE(cloud::agencyCodeLongEnough(" 12 34 5 ")) << "five characters once the spaces go";
  EXPECT_TRUE(cloud::agencyCodeLongEnough("엔터코드12"));
  // The explicit length is needed because the second byte is zero; without it the string would end
  // after the first byte.
  const std::string code = cloud::generatedAgencyCode(std::string("\xff\x00\x10\x20\x30\x40\x50", 7));
  EXPECT_EQ(code.size(), cloud::kAgencyCodeChars);
  for (char ch : code) EXPECT_NE(cloud::kBase32Alphabet.find(ch), std::string_view::npos) << code;
  EXPECT_EQ(cloud::shareUrl("https://a.example", "id-1", "kk"), "https://a.example/?s=id-1#k=kk");
}

}  // namespace
