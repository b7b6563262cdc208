#include "base/embedded.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "base/gzip.hpp"
#include "support/failing_allocations.hpp"

namespace base {
namespace {

TEST(GunzipTest, RestoresTheContent) {
  const std::string text =
      std::string("catalogue \0 with a zero byte", 28) + std::string(70000, 'x');
  Result<std::string> out = Gunzip(base::Gzip(text).value(), text.size());
  ASSERT_TRUE(out.ok()) << out.error().Text();
  EXPECT_EQ(out.value(), text);
}

TEST(GzipTest, HeaderHoldsNoNameAndNoTime) {
  const std::string a = Gzip("same content").value();
  ASSERT_GE(a.size(), 10u);
  EXPECT_EQ(a.substr(0, 3), "\x1f\x8b\x08");
  EXPECT_EQ(a.substr(3, 5), std::string(5, '\0')) << "no flags, modification time 0";
  EXPECT_EQ(Gzip("same content").value(), a);
}

TEST(GunzipTest, JoinsMembersThatFollowOneAnother) {
  Result<std::string> out = Gunzip(base::Gzip("ab").value() + base::Gzip("cd").value());
  ASSERT_TRUE(out.ok()) << out.error().Text();
  EXPECT_EQ(out.value(), "abcd");
}

TEST(GunzipTest, ReportsBrokenData) {
  const std::string good = base::Gzip("some text to compress, some text to compress").value();
  std::string bad_crc = good;
  bad_crc[bad_crc.size() - 6] ^= 0x55;
  const struct {
    std::string data;
    std::string error;
  } cases[] = {
      {"", "EOF"},
      {"not gzip at all", "gzip: invalid header"},
      {good.substr(0, good.size() - 3), "unexpected EOF"},
      {good.substr(0, 12), "unexpected EOF"},
      {bad_crc, "gzip: invalid checksum"},
      {good + "trailing", "gzip: invalid header"},
  };
  for (const auto& c : cases) {
    Result<std::string> out = Gunzip(c.data);
    EXPECT_EQ(out.error().Text(), c.error) << "data of " << c.data.size() << " bytes";
  }
}

// Memory that runs out at any allocation of a decompression or a
// compression, zlib's own among them (its state, its window), is thrown as
// std::bad_alloc: never told as broken data or a step that cannot start.
TEST(GunzipTest, MemoryThatRunsOutAnywhereIsThrown) {
  using testing_support::FailingAllocations;
  const std::string text(70000, 'x');
  const std::string packed = Gzip(text).value();
  const struct {
    const char* step;
    std::function<void()> run;
  } steps[] = {
      {"Gunzip", [&] { (void)Gunzip(packed); }},
      {"Gunzip with the size", [&] { (void)Gunzip(packed, text.size()); }},
      {"Gzip", [&] { (void)Gzip(text); }},
  };
  for (const auto& s : steps) {
    size_t made = 0;
    {
      const FailingAllocations counted(0, FailingAllocations::From::kThatOneOnly);
      s.run();
      made = counted.made();
    }
    // zlib's state and its window, the result: more than the result alone.
    EXPECT_GE(made, 3u) << s.step;
    for (size_t n = 1; n <= made; ++n) {
      const FailingAllocations failing(n, FailingAllocations::From::kThatOneOnly);
      EXPECT_THROW(s.run(), std::bad_alloc) << s.step << ", allocation " << n << " of " << made;
      EXPECT_EQ(failing.failed(), 1) << s.step << ", allocation " << n;
    }
  }
}

class ReadAssetTest : public ::testing::Test {
 protected:
  const std::string good_ = base::Gzip("[]").value();
  const EmbeddedFile files_[2] = {
      {"i18n/resources/ko_KR.all.json", good_, 2},
      {"i18n/resources/broken.json", "\x1f\x8b\x08garbage", 0},
  };
};

TEST_F(ReadAssetTest, FindsByPathWithSlashesOrBackslashes) {
  for (const char* path : {"i18n/resources/ko_KR.all.json", "i18n\\resources\\ko_KR.all.json"}) {
    Result<std::string> out = ReadAsset(files_, path);
    ASSERT_TRUE(out.ok()) << out.error().Text();
    EXPECT_EQ(out.value(), "[]");
  }
}

TEST_F(ReadAssetTest, UnknownPathNamesThePathAsGiven) {
  EXPECT_EQ(ReadAsset(files_, "ko_KR.all.json").error().Text(), "Asset ko_KR.all.json not found");
  EXPECT_EQ(ReadAsset(files_, "I18N/resources/ko_KR.all.json").error().Text(),
            "Asset I18N/resources/ko_KR.all.json not found");
}

TEST_F(ReadAssetTest, UnreadableContentNamesBothPaths) {
  EXPECT_EQ(ReadAsset(files_, "i18n\\resources\\broken.json").error().Text(),
            "Asset i18n\\resources\\broken.json can't read by error: "
            "Read \"i18n/resources/broken.json\": gzip: invalid header");
}

TEST_F(ReadAssetTest, NamesInTableOrder) {
  EXPECT_EQ(AssetNames(files_), (std::vector<std::string>{"i18n/resources/ko_KR.all.json",
                                                          "i18n/resources/broken.json"}));
}

}  // namespace
}  // namespace base
