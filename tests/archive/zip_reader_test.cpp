/*
 * Checks opening ZIP archives and reading their entries, using archives built in memory with
 * buildZip. Good archives must give back their texts. Broken ones fall into two groups: those
 * refused by open from the headers and limits alone, and those that open but fail when an entry's
 * data contradicts its header. The last test damages an archive at every position and only
 * requires that the reader gets through it.
 */
#include "core/archive/zip_reader.h"

#include <gtest/gtest.h>

#include "tests/archive/zip_builder.h"
#include "tests/archive/zlib_support.h"

namespace tb::archive {
namespace {

using tb::testing::buildZip;
using tb::testing::storedPart;
using tb::testing::ZipPart;

// The plain bytes stay in original, so buildZip declares the CRC and size of the unpacked text
// rather than of the packed data.
ZipPart deflatedPart(std::string name, std::string_view text) {
  ZipPart p;
  p.name = std::move(name);
  p.original.assign(text.begin(), text.end());
  p.data = tb::testing::zlibDeflateRaw(p.original, 6);
  p.method = 8;
  return p;
}

// Failures come back as marker text, so a mismatch in EXPECT_EQ shows the reason.
std::string readText(const ZipReader& zip, std::string_view name) {
  const ZipEntry* e = zip.find(name);
  if (!e) return "<missing>";
  auto r = zip.read(*e);
  if (!r) return "<error " + r.error() + ">";
  return std::string(r->begin(), r->end());
}

TEST(ZipReader, ReadsStoredAndDeflatedEntriesPastATrailingComment) {
  std::string big(100'000, 'z');
  // The trailing comment moves the end record away from the last 22 bytes, so the reader has to
  // search for it.
  auto bytes = buildZip({storedPart("a.txt", "hello"), deflatedPart("dir/시트.xml", big), storedPart("empty", "")},
                        "archive comment");
  auto zip = ZipReader::open(bytes);
  ASSERT_TRUE(zip.ok()) << zip.error();
  ASSERT_EQ(zip->entries().size(), 3u);
  EXPECT_TRUE(zip->entries()[1].utf8Name);
  EXPECT_EQ(readText(*zip, "a.txt"), "hello");
  EXPECT_EQ(readText(*zip, "dir/시트.xml"), big);
  EXPECT_EQ(readText(*zip, "empty"), "");
  // Names are matched by exact case.
  EXPECT_EQ(zip->find("A.TXT"), nullptr);
}

TEST(ZipReader, RefusesDamagedOrHostileArchives) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* messagePart;
    ZipLimits limits = {};
  };
  // The edit runs after packing but before buildZip, so it changes what the headers claim and
  // leaves the stream intact.
  auto withPart = [](auto edit) {
    ZipPart p = deflatedPart("x.xml", std::string(5000, 'q'));
    edit(p);
    return buildZip({p});
  };
  // The limit cases go just past their bounds: three entries against 2, and 5 + 5 = 10 bytes
  // against 9. The declared 900,000,000 bytes are set against 5,000 equal letters packed very
  // small, and 0xFFFFFFFF is the size value that ZIP64 reserves as a marker.
  std::vector<Case> cases = {
      {"not a zip", {'h', 'e', 'l', 'l', 'o'}, "ZIP 압축 파일이 아니에요"},
      {"text long enough", std::vector<uint8_t>(5000, 'a'), "ZIP 압축 파일이 아니에요"},
      {"encrypted entry", withPart([](ZipPart& p) { p.flags |= 1; }), "암호가 걸린"},
      {"declared size past the ratio", withPart([](ZipPart& p) { p.declaredSize = 900'000'000; }), "지나치게 커지는"},
      {"ZIP64 marker", withPart([](ZipPart& p) { p.declaredSize = 0xFFFFFFFF; }), "ZIP64"},
      {"too many entries", buildZip({storedPart("a", "1"), storedPart("b", "2"), storedPart("c", "3")}), "너무 많아요",
       ZipLimits{.maxEntries = 2}},
      {"total beyond limit", buildZip({storedPart("a", "12345"), storedPart("b", "12345")}), "전체 크기",
       ZipLimits{.maxTotalBytes = 9}},
  };
  for (const auto& c : cases) {
    auto zip = ZipReader::open(c.bytes, c.limits);
    // The refusal must come from open, before any entry is unpacked.
    ASSERT_FALSE(zip.ok()) << c.label;
    EXPECT_NE(zip.error().find(c.messagePart), std::string::npos) << c.label << ": " << zip.error();
  }
}

TEST(ZipReader, RefusesEntriesThatDoNotMatchTheirHeaders) {
  struct Case {
    const char* label;
    ZipPart part;
    const char* messagePart;
  };
  auto part = [](auto edit) {
    ZipPart p = deflatedPart("x.xml", std::string(5000, 'q') + "tail");
    edit(p);
    return p;
  };
  // The text is 5,004 bytes, so 100 and 6,000 lie on either side of the true size. Setting method
  // 0 leaves packed data marked as stored, so its two sizes no longer match.
  const Case cases[] = {
      {"wrong CRC", part([](ZipPart& p) { p.crc = 1234; }), "검사값"},
      // The stream expands past the declared size: stopped at the declared size.
      {"declared smaller", part([](ZipPart& p) { p.declaredSize = 100; }), "한도"},
      {"declared larger", part([](ZipPart& p) { p.declaredSize = 6000; }), "손상"},
      {"unknown method", part([](ZipPart& p) { p.method = 12; }), "압축 방식"},
      {"stored sizes disagree", part([](ZipPart& p) { p.method = 0; }), "손상"},
      {"truncated data", part([](ZipPart& p) { p.data.resize(p.data.size() / 2); }), "손상"},
  };
  for (const auto& c : cases) {
    auto bytes = buildZip({c.part});
    auto zip = ZipReader::open(bytes);
    // Opening has to succeed here, because these faults only show once the data is read.
    ASSERT_TRUE(zip.ok()) << c.label << ": " << zip.error();
    auto r = zip->read(zip->entries()[0]);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_NE(r.error().find(c.messagePart), std::string::npos) << c.label << ": " << r.error();
  }
}

TEST(ZipReader, SurvivesEveryTruncationAndByteFlip) {
  auto bytes = buildZip({deflatedPart("a.xml", std::string(3000, 'a') + "end"), storedPart("b", "bee")});
  // Nothing is asserted about the outcome, since some damage may go unnoticed; a crash is the
  // failure. Cuts start at zero bytes.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    auto zip = ZipReader::open(std::span(bytes).first(cut));
    if (zip.ok())
      for (const auto& e : zip->entries()) (void)zip->read(e);
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    auto broken = bytes;
    // XOR with a nonzero value always changes the byte, and each round damages a fresh copy.
    broken[at] ^= 0xA5;
    auto zip = ZipReader::open(broken);
    if (zip.ok())
      for (const auto& e : zip->entries()) (void)zip->read(e);
  }
}

}  // namespace
}  // namespace tb::archive
