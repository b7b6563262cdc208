#include "sdk/i18n/catalogue.hpp"

#include <gtest/gtest.h>

namespace sdk::i18n {
namespace {

TEST(PackedCatalogueTest, ReadsBackWhatWasPacked) {
  const CatalogueEntries cases[] = {
      {},
      {{"", ""}},
      {{"OK", "Gut"}, {"FAILED", ""}},
      {{std::string("a\0b", 3), "\n{{.Name}}\n"}, {"é", "失敗"}},
      // Lengths at the edges of one, two and three length bytes.
      {{std::string(127, 'a'), std::string(128, 'b')},
       {std::string(16383, 'c'), std::string(16384, 'd')}},
  };
  for (const CatalogueEntries& entries : cases) {
    const std::string packed = PackCatalogue(entries);
    EXPECT_TRUE(IsPackedCatalogue(packed));
    base::Result<CatalogueEntries> read = ReadCatalogue(packed);
    ASSERT_TRUE(read.ok()) << read.error().Text();
    EXPECT_EQ(read.value(), entries);
  }
}

TEST(PackedCatalogueTest, BytesEndingInsideAnEntryAreNoCatalogue) {
  const std::string packed =
      PackCatalogue({{"OK", "Gut"}, {std::string(200, 'x'), "y"}, {"FAILED", "FEHLER"}});
  // The mark, then "OK" and "Gut" each after its length byte: the second
  // entry starts at byte 8, with an id whose length takes two bytes. Bytes
  // that end between entries read as the entries before.
  const struct {
    size_t size;
    const char* error;
  } cases[] = {
      {2, "entry 1"},          {4, "entry 1"},           {7, "entry 1"},
      {9, "entry 2"},          {10, "entry 2"},          {10 + 199, "entry 2"},
      {10 + 200, "entry 2"},   {packed.size() - 1, "entry 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadCatalogue(std::string_view(packed).substr(0, c.size)).error().Text(),
              std::string("not a catalogue of {\"id\", \"translation\"} texts: ") + c.error)
        << c.size << " bytes";
  }
  EXPECT_EQ(ReadCatalogue(std::string_view(packed).substr(0, 8)).value(),
            (CatalogueEntries{{"OK", "Gut"}}));
}

TEST(CatalogueFileTest, WritesAsTheSourcesAreWritten) {
  EXPECT_EQ(CatalogueFile({{"a <b> & \"c\"\n", "é\t"}, {"", "x"}}),
            "[\n"
            "  {\n"
            "    \"id\": \"a <b> & \\\"c\\\"\\n\",\n"
            "    \"translation\": \"é\\t\"\n"
            "  },\n"
            "  {\n"
            "    \"id\": \"\",\n"
            "    \"translation\": \"x\"\n"
            "  }\n"
            "]");
  EXPECT_EQ(CatalogueFile({}), "[]");
  const std::string file = CatalogueFile({{"OK", "Gut"}});
  EXPECT_FALSE(IsPackedCatalogue(file));
  EXPECT_EQ(ReadCatalogue(file).value(), (CatalogueEntries{{"OK", "Gut"}}));
}

}  // namespace
}  // namespace sdk::i18n
